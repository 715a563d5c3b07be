#pragma once
// The twelve indicators the chart window offers: combo position, context-menu command, display name,
// the chart control's kind code, the key (series name) the window adds it under, its panel, the types
// of its parameters and its companion series; and the rule that re-creates each kind after a load.
// The name, kind and key mappings are total: outside the table a name maps to kind 0 and a kind to "".

#include <string>
#include <vector>

namespace charts {

enum IndicatorKind : int {
    kIndSMA = 0,
    kIndEXMA = 1,
    kIndVMA = 4,
    kIndWMA = 7,
    kIndParSAR = 17,
    kIndMACD = 19,
    kIndBOLLB = 42,
    kIndMAE = 45,
    kIndCRS = 48,
    kIndRSI = 54,
    kIndSOSC = 56,
    kIndSMI = 57,
};

// Which parameter vector of a descriptor carries a parameter.
enum class IndParamType { Int, Real, Text };

constexpr int kIndicatorCount = 12;

struct IndicatorRow {
    int position;        // in the indicator list (control 1459) and the "&Indicator" submenu
    int command;         // context-menu command
    const char* name;    // display name
    int kind;
    const char* key;
    bool pricePanel;     // added to the panel of the source series; otherwise to a new panel
};

const IndicatorRow& IndicatorAt(int position);  // position clamped into the table
const IndicatorRow* FindIndicatorByName(const std::string& name);  // exact, case-sensitive
const IndicatorRow* FindIndicatorByKind(int kind);
const IndicatorRow* FindIndicatorByCommand(int command);

int IndicatorKindFromName(const std::string& name);
std::string IndicatorDisplayName(int kind);
std::string IndicatorKey(int kind);

// The types of parameters 2, 3, ... of a kind (parameter 1 is always the source series, text); any kind
// outside the table has one integer parameter 2.
const std::vector<IndParamType>& IndicatorParamTypes(int kind);
// The length of the descriptor's parameter vectors: 1 + the further parameters.
int IndicatorParamCount(int kind);

// Kinds whose second colour is kept (MACD, Bollinger Bands, envelope, the two stochastics).
bool CarriesColour2(int kind);
// The companion series whose colour is read back as colour2 when the control reports the indicator.
std::string Colour2SourceCompanion(int kind);
// The companion series a rebuild colours with colour2.
std::vector<std::string> Colour2Companions(int kind);
// Companions removed with one indicator, and with a removal by kind or of all.
std::vector<std::string> RemovalCompanions(int kind);
std::vector<std::string> KindRemovalCompanions(int kind);

// How a kind is re-created after a load.
enum class LengthTest { None, Int, Real };
struct RebuildRule {
    bool skipInLineOrOverlay = false;  // not on a line chart or an overlay chart
    LengthTest lengthTest = LengthTest::Int;  // parameter 2 against half the records
    bool newPanel = false;
    bool panelBeforeTest = false;  // the new panel is added before the length test
    bool symbolOnly = false;       // the source is the symbol without a field suffix
    bool colourBeforeSource = false;
    bool retargetSecondSource = false;  // parameter 2 is a second source, re-targeted to the symbol
};
RebuildRule IndicatorRebuildRule(int kind);

}  // namespace charts
