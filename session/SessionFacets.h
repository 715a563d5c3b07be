#pragma once
// What a tool window is given of its session: its facets, each null where the window is given none. The session
// itself is never handed to a window, so a window test hands stand-ins for the facets its window uses and builds
// no session. The window base's own needs (the session's hotkeys, closing, telling the other windows of an
// activation) are a facet too (host): the window base keeps it and hands it on to no one (CBaseDlg::Facets()
// carries none), so only CBaseDlg calls it.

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
};

// Every facet of the session (all null for none).
SESSION_FACETS SessionFacetsOf(Client* client);
