#pragma once
// What a tool window sees of its session: the price alerts the session checks, the settings block's alert
// list and the alert modes. The session implements it; a window gets it from CBaseDlg::SessionAlerts() (or
// SessionAlertsOf for a helper that holds the session handle).

#include <string>

#include "protocol/OrderRecords.h"
#include "settings/PriceAlert.h"

class Client;

class ISessionAlerts {
public:
    // The alert mode switches and sound file the session's check reads on network threads.
    struct PRICE_ALERT_MODE {
        bool popup = false;
        bool sound = false;
        bool phantom = false;
        std::string soundFile;
    };

    virtual void LoadPriceAlerts(bool subscribe, const std::string& symbol) = 0;
    // A price alert that carries an order to send when it fires.
    virtual void AddPriceAlert(const std::string& symbol, float below, float above, int triggerKind,
                               const std::string& comment, const CMsgOrder& order) = 0;
    virtual PRICE_ALERT_MODE GetPriceAlertMode() const = 0;
    virtual void SetPriceAlertMode(const PRICE_ALERT_MODE& mode) = 0;
    virtual void ChangeArmedAlertOrders(int delta) = 0;
    virtual void StorePriceAlerts(const std::string& symbol, const PRICE_ALERT_LIST& alerts, bool reload) = 0;
    virtual void AppendPriceAlert(const PRICE_ALERT& alert) = 0;
    // Alerts appended to the profile's list and checked at once, as LoadPriceAlerts of the whole list
    // would leave them (nothing subscribed): a long list loaded a slice at a time goes in this way.
    virtual void AddPriceAlerts(const PRICE_ALERT_LIST& alerts) = 0;
    virtual PRICE_ALERT_LIST CopyPriceAlertList() = 0;

protected:
    ~ISessionAlerts() = default;
};

// The session's ISessionAlerts (null for none).
ISessionAlerts* SessionAlertsOf(Client* client);
