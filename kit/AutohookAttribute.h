#pragma once

namespace ZendriGameplay
{

// Marks a stored field as an interface reference of the SDK's start-up component; nothing reads it at
// run time.
struct AutohookAttribute
{
};

} // namespace ZendriGameplay
