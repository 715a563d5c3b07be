#include "windows/level2/model/Level2Keys.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool In(int value, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), value) != set.end(); }
bool Between(int value, int low, int high) { return value >= low && value <= high; }
bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool Passes(int step, int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    switch (step) {
    case L2STEP_ARROW_UP: return virtualKey == kVkUp;
    case L2STEP_ARROW_DOWN: return virtualKey == kVkDown;
    case L2STEP_FOCUS_ORDER_ENTRY: return command == 624;
    case L2STEP_TWO_SIDED_UP: return command == 638;
    case L2STEP_TWO_SIDED_DOWN: return command == 639;
    case L2STEP_MM_DIALOG: return In(command, {646, 647, 648, 650});
    case L2STEP_NEWS: return In(command, {652, 653, 654});
    case L2STEP_EXECUTE_BOX: return !traderKey && IsOrderExecutionCommand(command);
    case L2STEP_POSITION_SIZE: return command == 668;
    case L2STEP_MODE_TOGGLE: return In(command, {509, 504, 512, 513});
    case L2STEP_NOW_MARK: return IsNowCommand(command);
    case L2STEP_TIER_TOGGLE: return In(command, {511, 657});
    case L2STEP_LOCATE: return command == 229;
    case L2STEP_SMART_SWEEP: return In(command, {286, 287, 288, 289, 811, 812, 813, 814});
    case L2STEP_ORDER: return traderKey || IsLevel2OrderCommand(command);
    case L2STEP_QUICK_LOT: return Between(command, 301, 334);
    case L2STEP_VENUE: return Between(command, 401, 405);
    case L2STEP_SYMBOL_TYPING: return !hasOrderBox && symbolStartKey;
    case L2STEP_ORDER_MODE: return Between(command, 501, 513);
    case L2STEP_PREFERENCE: return Between(command, 601, 676);
    case L2STEP_RESIDUAL: return true;
    default: return false;
    }
}

}  // namespace

int Level2NextStep(int after, int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    for (int step = after + 1; step <= L2STEP_RESIDUAL; ++step)
        if (Passes(step, virtualKey, command, traderKey, hasOrderBox, symbolStartKey))
            return step;
    return L2STEP_RESIDUAL;
}

int Level2KeyStep(int virtualKey, int command, bool traderKey, bool hasOrderBox, bool symbolStartKey)
{
    return Level2NextStep(0, virtualKey, command, traderKey, hasOrderBox, symbolStartKey);
}

bool Level2StepRefreshesTitle(int step) { return step != L2STEP_RESIDUAL; }

bool IsLevel2OrderCommand(int command) { return Between(command, 101, 293) || Between(command, 801, 838); }

bool IsFixed100Command(int command) { return In(command, {219, 220, 284, 285}) || Between(command, 236, 247); }

bool IsPreferenceBoxCommand(int command) { return In(command, {209, 210, 815, 816}); }

bool IsSmartOrderCommand(int command) { return command == 837 || command == 838; }

bool IsSweepBoxCommand(int command) { return In(command, {196, 198, 282, 283, 825, 826}); }

bool IsHalfCloseoutCommand(int command)
{
    return In(command, {171, 180, 292, 293, 827, 828}) || Between(command, 258, 269) || Between(command, 801, 810);
}

bool IsCloseoutOrderCommand(int command)
{
    return In(command, {102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 126, 128, 130, 132, 134,
                        136, 138, 140, 142, 144, 150, 152, 154, 156, 158, 160, 162, 164, 166, 170, 173, 175, 179,
                        182, 184, 186, 188, 190, 192, 194, 202, 204, 206, 208, 212, 214, 216, 218, 225, 226, 227,
                        228, 278, 279, 280, 281, 807, 808, 809, 810})
        || Between(command, 815, 826);
}

bool IsVenueCommand(int command)
{
    return Between(command, 165, 182) || In(command, {246, 247, 270, 271, 817, 818});
}

bool IsVenueOrSweepCommand(int command) { return IsVenueCommand(command) || IsSweepBoxCommand(command); }

bool IsBuyingVenueCommand(int command)
{
    return In(command, {165, 166, 167, 168, 169, 170, 171, 172, 173, 246, 270, 817});
}

bool InvertsBoxSide(int command, bool hidden, const std::string& keyText)
{
    return hidden
        || In(command, {209, 210, 815, 816, 232, 233, 234, 235, 270, 271, 276, 277, 282, 283, 290, 291, 801, 802})
        || Between(command, 817, 826) || Has(keyText, "BUY_ASK") || Has(keyText, "SELL_BID")
        || Has(keyText, "SHORT_BID");
}

bool IsNowCommand(int command) { return Between(command, 829, 832); }

bool IsOrderExecutionCommand(int command) { return In(command, {649, 651, 669, 670, 674, 675}); }

bool IsHiddenExecutionCommand(int command) { return In(command, {669, 670, 674, 675}); }

bool GetSmartSweepKey(int command, SMART_SWEEP_KEY& key)
{
    switch (command) {
    case 286: key = {true, false, false}; return true;
    case 287: key = {false, false, false}; return true;
    case 288: key = {true, false, true}; return true;
    case 289: key = {false, false, true}; return true;
    case 811: key = {true, true, false}; return true;
    case 812: key = {false, true, false}; return true;
    case 813: key = {true, true, true}; return true;
    case 814: key = {false, true, true}; return true;
    default: return false;
    }
}

bool GetPositionKey(int command, int& selector, bool& cover)
{
    if (!Between(command, 658, 667))
        return false;
    const int offset = (command - 658) % 5;  // 25%, 50%, 75%, 100%, CUSTOM
    selector = offset == 4 ? 0 : offset + 1;
    cover = command <= 662;
    return true;
}

const char* OrderExecutionKeyText(int command)
{
    switch (command) {
    case 649: return " -> <Order Execution #1>";
    case 651: return " -> <Order Execution #2>";
    case 669: return " -> <Hidden Order Execution #1>";
    case 670: return " -> <Hidden Order Execution #2>";
    case 674: return " -> <Shave Order Execution #1>";
    case 675: return " -> <Shave Order Execution #2>";
    default: return "";
    }
}
