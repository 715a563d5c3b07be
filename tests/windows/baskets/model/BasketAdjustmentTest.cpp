// The adjustment box as a running amount, the step buttons and the price-step keys.

#include <gtest/gtest.h>

#include "windows/baskets/model/BasketAdjustment.h"
#include "windows/baskets/model/CAdjustmentBoxState.h"

using namespace basket;
using Action = CAdjustmentBoxState::Action;

namespace {

// The box as its field answers: the text, and whether a typed key never showed in it.
CAdjustmentBoxState::Result Type(CAdjustmentBoxState& box, const std::string& text, bool keyDropped = false)
{
    return box.OnText(text, ReadNumberField(text, keyDropped, SignedPriceField("Price Adjustment")));
}

}  // namespace

TEST(BasketAdjustmentBox, RunningAmountTakeBackAndRepairs)
{
    CAdjustmentBoxState box;
    struct Step {
        const char* text;
        Action action;
        float step;
        float applied;
    } steps[] = {
        {"", Action::Ignore, 0, 0},
        {"-", Action::Ignore, 0, 0},
        {"0.05", Action::Apply, 0.05f, 0.05f},
        {"0.1", Action::Apply, 0.05f, 0.1f},   // a further 0.05
        {"0.", Action::TakeBack, -0.1f, 0},    // the applied 0.1 comes back
        {"0", Action::Apply, 0, 0},            // the box then shows "0": nothing more
        {"-0.2", Action::Apply, -0.2f, -0.2f},
        {"-0", Action::TakeBack, 0.2f, 0},
        {"0.00", Action::TakeBack, 0, 0},
    };
    for (const Step& s : steps) {
        const auto result = Type(box, s.text);
        EXPECT_EQ(result.action, s.action) << s.text;
        EXPECT_NEAR(result.step, s.step, 1e-6) << s.text;
        EXPECT_NEAR(box.Applied(), s.applied, 1e-6) << s.text;
    }
    const auto repaired = Type(box, "5-");
    EXPECT_EQ(repaired.action, Action::RemoveMinus);
    EXPECT_EQ(repaired.repaired, "5");
    EXPECT_EQ(Type(box, "-5-").action, Action::Refuse) << "only a '-' that is not first is repaired";
}

TEST(BasketAdjustmentBox, TextsNotTakenAsTypedApplyNothing)
{
    CAdjustmentBoxState box;
    Type(box, "0.25");
    box.Settle();   // the box shows a value of the program's: the rows carry 0.25
    const struct {
        const char* text;
        bool keyDropped;
    } refused[] = {{"99999999999", false}, {"0.00001", false}, {"1e39", false}, {"inf", false}, {"139", true}};
    for (const auto& r : refused) {
        const auto result = Type(box, r.text, r.keyDropped);
        EXPECT_EQ(result.action, Action::Refuse) << r.text;
        EXPECT_NE(result.refusal.find("Price Adjustment"), std::string::npos) << result.refusal;
        EXPECT_EQ(result.step, 0) << r.text;
        EXPECT_EQ(result.show, &r == &refused[0]) << r.text << ": one box for one refused entry";
        EXPECT_FLOAT_EQ(box.Applied(), 0.25f) << r.text << ": the rows keep what the box gave them";
    }
    const auto taken = Type(box, "1234.5");
    EXPECT_EQ(taken.action, Action::Apply);
    EXPECT_FLOAT_EQ(box.Applied(), 1234.5f);
}

// "1e39" typed key by key after the program showed 0.25: the "1" reaches the rows as it is typed, the
// "e" is dropped (the mark), and the "13" it leaves takes back what the "1" gave: the rows carry 0.25
// again, one refusal is shown, and nothing of the rest of the entry reaches them.
TEST(BasketAdjustmentBox, ARefusedEntryTakesBackWhatItsTypingGave)
{
    CAdjustmentBoxState box;
    Type(box, "0.25");
    box.Settle();
    const auto one = Type(box, "1");
    EXPECT_EQ(one.action, Action::Apply);
    EXPECT_FLOAT_EQ(one.step, 0.75f);
    const auto thirteen = Type(box, "13", true);
    EXPECT_EQ(thirteen.action, Action::Refuse);
    EXPECT_TRUE(thirteen.show);
    EXPECT_FLOAT_EQ(thirteen.step, -0.75f);
    EXPECT_FLOAT_EQ(box.Applied(), 0.25f);
    const auto more = Type(box, "139", true);
    EXPECT_EQ(more.action, Action::Refuse);
    EXPECT_FALSE(more.show);
    EXPECT_EQ(more.step, 0);
    // Emptied and typed afresh: taken again, and a later refusal is shown again.
    EXPECT_EQ(Type(box, "").action, Action::Ignore);
    EXPECT_EQ(Type(box, "0.5").action, Action::Apply);
    EXPECT_FLOAT_EQ(box.Applied(), 0.5f);
    const auto again = Type(box, "0.5x", true);
    EXPECT_TRUE(again.show);
    EXPECT_FLOAT_EQ(again.step, -0.25f) << "back to the 0.25 the program showed";
}

TEST(BasketAdjustmentBox, RecalcPendingUntilAChangeApplies)
{
    CAdjustmentBoxState box;
    EXPECT_TRUE(box.RecalcPending());
    Type(box, "0.05");
    EXPECT_FALSE(box.RecalcPending());
    box.Reset();
    EXPECT_TRUE(box.RecalcPending());
    EXPECT_EQ(box.Applied(), 0);
}

TEST(BasketAdjustment, StepButtons)
{
    EXPECT_FLOAT_EQ(AdjustButtonStep(1787), 0.05f);
    EXPECT_FLOAT_EQ(AdjustButtonStep(1796), 0.95f);
    EXPECT_FLOAT_EQ(AdjustButtonStep(1797), -0.05f);
    EXPECT_FLOAT_EQ(AdjustButtonStep(1806), -0.95f);
    EXPECT_EQ(AdjustButtonStep(1807), 0);
    EXPECT_EQ(AdjustButtonCaption(1788), "+0.15");
    EXPECT_EQ(AdjustButtonCaption(1806), " -0.95");
    EXPECT_EQ(AdjustButtonColor(1787), RGB(0, 255, 0));
    EXPECT_EQ(AdjustButtonColor(1800), RGB(255, 0, 0));
}

TEST(BasketAdjustment, PriceStepKeys)
{
    struct Case {
        float value, step;
        bool up, nickel;
        float result;
    } cases[] = {
        {0.10f, 0.05f, true, false, 0.15f},  {0.10f, 0.05f, false, false, 0.05f},
        {0.12f, 0.05f, true, false, 0.15f},  {0.12f, 0.05f, false, false, 0.10f},
        {0.12f, 0.05f, true, true, 0.17f},   {0.12f, 0.05f, false, true, 0.07f},
        {0.0f, 0.1f, true, false, 0.1f},     {0.0f, 0.1f, false, false, -0.1f},
        {0.123f, 0.01f, true, false, 0.133f}, {0.5f, 0.001f, false, false, 0.499f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(StepAdjustmentValue(c.value, c.step, c.up, c.nickel), c.result, 1e-5)
            << c.value << (c.up ? " up " : " down ") << c.step << (c.nickel ? " nickel" : "");
}
