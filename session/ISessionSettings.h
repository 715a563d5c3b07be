#pragma once
// What a tool window sees of its session: the profile's settings block, its colours and the login's
// entitlements. The session implements it; a window gets it from CBaseDlg::SessionSettings() (or
// SessionSettingsOf for a helper that holds the session handle).

#include <string>

#include "session/GoFlatChoices.h"
#include "settings/CColorMap.h"

class Client;
struct PROFILE_SETTINGS;

class ISessionSettings {
public:
    virtual PROFILE_SETTINGS* GetSettings() const = 0;
    virtual CColorMap& GetSessionColors() = 0;
    virtual CColorMap& GetEcnColors() = 0;
    virtual std::string GetUserName() const = 0;
    virtual bool GetEntitlement(int index) const = 0;
    virtual bool HasNasdaqBook() const = 0;
    virtual const GO_FLAT_CHOICES& GetGoFlatChoices() const = 0;
    virtual void SetGoFlatChoices(const GO_FLAT_CHOICES& choices) = 0;

protected:
    ~ISessionSettings() = default;
};

// The session's ISessionSettings (null for none).
ISessionSettings* SessionSettingsOf(Client* client);
