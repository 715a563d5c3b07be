// The facets of a session for code that holds the session handle but not its declaration.
#include "session/SessionFacets.h"

#include "session/Client.h"

// These accessors rely on the implicit conversion from Client to its base classes, which needs the
// full declaration included above. The conversion may adjust the address, so a cast without that
// declaration could go wrong; null stays null.
ISessionLog* SessionLogOf(Client* client) { return client; }
ISessionSettings* SessionSettingsOf(Client* client) { return client; }
ISessionOrders* SessionOrdersOf(Client* client) { return client; }
ISessionRecords* SessionRecordsOf(Client* client) { return client; }
ISessionMarketData* SessionMarketDataOf(Client* client) { return client; }
ISessionWindows* SessionWindowsOf(Client* client) { return client; }
ISessionAlerts* SessionAlertsOf(Client* client) { return client; }
ISessionConnection* SessionConnectionOf(Client* client) { return client; }
ISessionWindowHost* SessionWindowHostOf(Client* client) { return client; }

SESSION_FACETS SessionFacetsOf(Client* client)
{
    if (!client)
        return {};
    // Designated initializers must keep the order in which SESSION_FACETS declares its fields. A
    // facet added there but not named here stays null.
    return SESSION_FACETS{.log = client,
                          .settings = client,
                          .orders = client,
                          .records = client,
                          .marketData = client,
                          .windows = client,
                          .alerts = client,
                          .connection = client,
                          .host = client};
}
