#pragma once
// What a tool window is given of its session: its facets, each null where the window is given none, and the
// session handle, which only the window base's own work uses (the session's hotkeys, closing, telling the other
// windows of an activation) and a window never calls. A kind made from this rather than from the handle has a
// window test that hands it stand-ins for the facets it uses and builds no session.

class Client;
class ISessionAlerts;
class ISessionConnection;
class ISessionLog;
class ISessionMarketData;
class ISessionOrders;
class ISessionRecords;
class ISessionSettings;
class ISessionWindowHost;
class ISessionWindows;

struct SESSION_FACETS {
    ISessionLog* log = nullptr;
    ISessionSettings* settings = nullptr;
    ISessionOrders* orders = nullptr;
    ISessionRecords* records = nullptr;
    ISessionMarketData* marketData = nullptr;
    ISessionWindows* windows = nullptr;
    ISessionAlerts* alerts = nullptr;
    ISessionConnection* connection = nullptr;
    ISessionWindowHost* host = nullptr;   // the window base's own needs (keys, close, activation)
    Client* session = nullptr;
};

// Every facet of the session and its handle (all null for none).
SESSION_FACETS SessionFacetsOf(Client* client);
