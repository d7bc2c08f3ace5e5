#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "sdk/PopUpBase.h"

namespace platform::ui
{
class Text;
}

// Offers the money earned while the app was in the background; only its collect button pays.
class WhileYouWereAwayPopUp : public ZendriCore::PopUpBase
{
public:
    // time: whole seconds away, already capped by the caller. Fixes and shows the amount.
    void Configure(int time);
    // Pays the amount once and closes.
    void OnCollectPressed();

    int Amount() const { return m_amount; }

    // The amount at the moment it is paid into the wallet, for whoever keeps the books.
    static platform::Event<int> EarningsCollected;

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_amountUI;

private:
    int m_amount = 0;
    bool m_collected = false;
};
