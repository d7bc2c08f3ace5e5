#pragma once

// Everything a type's registration function needs.
#include "platform/data/Binding.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/TypeRegistry.h"
