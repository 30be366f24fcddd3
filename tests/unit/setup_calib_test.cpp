// The calibration cycle: what a tick does with the page's events and the registered records,
// the failure prompt with retry, the error box for a missing OnGetCalibString, how the cycle
// ends, and that no tick runs behind one of its own boxes. Ticks come from DeliverTimerTicks.
#include "controls/HelpForm.h"
#include "controls/SetupSupporter.h"
#include "platform/Streaming.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace ui;
namespace ts = ui::testing;

namespace {

// The prompt's text is compared whole, so any change to the supporter's wording must be made here
// too.
const char* const FailureText = "Total A/D failure. The card may not be installed, or it may be "
                                "installed at a different base address.";
// Compared whole against the flags recorded for the failure prompt; the test pins the combined
// value, not its parts.
constexpr unsigned FailureFlags = 0x50135;

// A page with one calibration panel (an eight-line list, a Start button, a hint that the cycle
// hides) and a supporter past its start-up, so that every tick is a calibration tick.
class Calibration : public ::testing::Test {
protected:
    // Order matters: the class is registered before the page text is loaded so the loader can
    // create Sup, the handlers are in place before anything ticks, and Show,
    // ProcessPendingMessages and RunIdle drive the supporter's idle build, which starts the timer.
    // The single tick then shows the help window and stops the timer, so a later tick only comes
    // after StartCalibration restarts it.
    void SetUp() override {
        ts::InitTestApplication();
        ts::SetScreenSize(1024, 768);
        RegisterSetupSupporterClass();
        host = Application->CreateForm<TForm>();
        LoadPageText(*host, "object Host: TForm\n  object Sup: TSetupSupporter\n  end\nend\n",
                     "host");
        // dynamic_cast yields null if Sup is missing or of another class; the ASSERT then ends
        // SetUp and the test body does not run.
        sup = dynamic_cast<TSetupSupporter*>(host->FindComponent("Sup"));
        ASSERT_NE(sup, nullptr);
        // Eight lines, one for each of the default eight channels, so every channel's line has a
        // slot without growing the list.
        list = MakeList();
        button = new TButton(host);
        // The button starts as the running cycle's Stop button; its caption and its OnClick
        // counter show whether the cycle's end renamed it and swapped its handler.
        button->SetCaption("Stop");
        button->OnClick = [this](TObject*) { ++stopClicks; };
        hint = new TLabel(host);
        hint->SetParent(host);
        sup->OnStartButtonClick = [this](TObject*) { ++startClicks; };
        // OnBeginCalib is written through its setter, which the support tests show can start the
        // timer; here it also checks the sender.
        sup->SetOnBeginCalib([this](TObject* s) {
            EXPECT_EQ(s, sup);
            ++begins;
        });
        // Records each polled channel and the address of the flag it was given, throws at throwAt,
        // and clears allBad only at goodChannel. The returned text carries the tick number, so
        // tick 2 on channel 5 returns "tick 2 ch 5" and lines from different ticks can be told
        // apart.
        sup->OnGetCalibString = [this](TObject* s, uint8_t channel, bool& allBad) {
            EXPECT_EQ(s, sup);
            polled.push_back(channel);
            // Addresses only, compared later to show that every channel of one tick shares the
            // same flag; they are not dereferenced afterwards.
            flags.push_back(&allBad);
            if (channel == throwAt) throw Exception("The converter hangs");
            if (channel == goodChannel) allBad = false;
            return "tick " + std::to_string(begins) + " ch " + std::to_string(channel);
        };
        // Hooked as the real program would hook it, so RunIdle in SetUp runs the supporter's
        // build.
        Application->OnIdle = [this](TObject* s, bool& d) { sup->AppIdle(s, d); };
        host->Show();
        ts::ProcessPendingMessages();
        ts::RunIdle();
        // DeliverTimerTicks returns how many ticks it delivered; 1 means the timer was running, 0
        // that it was stopped.
        ASSERT_EQ(ts::DeliverTimerTicks(), 1); // the help window's tick
        ASSERT_FALSE(ts::AnyTimerRunning());
    }
    void TearDown() override { ts::DoneTestApplication(); }

    // Owned by host, so it is freed with the page; the lines start empty so untouched slots read
    // "".
    TMemo* MakeList(int lines = 8) {
        auto* m = new TMemo(host);
        m->SetParent(host);
        for (int i = 0; i < lines; ++i)
            m->Lines.Add("");
        return m;
    }

    void Start() {
        // The record keeps the addresses of the fixture's pointer fields, not the controls, so
        // reassigning list or hint later redirects the next tick (see
        // RecordsFollowThePagesReferences).
        sup->RegisterCalibRecord(&list, &button, &hint);
        sup->StartCalibration();
    }
    // Answers the failure prompt with `answer`; any box is recorded.
    void Answer(int answer) {
        // Every message box gets `answer` as its result, e.g. IDRETRY; 0 stands for a box closed
        // without a button.
        ts::AnswerMessageBoxes([answer](const ts::MessageBoxRecord&) { return answer; });
    }
    // Builds the expected list line: Line("1.25 V", 3) gives "Channel 3\t1.25 V".
    std::string Line(const std::string& text, int channel) const {
        return "Channel " + std::to_string(channel) + "\t" + text;
    }

    TForm* host = nullptr;
    TSetupSupporter* sup = nullptr;
    TMemo* list = nullptr;
    TButton* button = nullptr;
    TLabel* hint = nullptr;
    int begins = 0, startClicks = 0, stopClicks = 0;
    // The default of 0 makes the first channel good, so a plain tick raises no failure prompt.
    int goodChannel = 0; // the channel that reads sensibly, -1 for none
    // Channels arrive as uint8_t, 0 to 255, so -1 never matches and nothing throws.
    int throwAt = -1;
    std::vector<int> polled;
    std::vector<bool*> flags;
};

} // namespace

// A second list is registered before Start registers the fixture's own, so the tick must write
// both records' lists.
TEST_F(Calibration, EachTickHidesPollsEveryChannelAndWritesEveryList) {
    TMemo* second = MakeList();
    sup->RegisterCalibRecord(&second, &button, &hint);
    Start();
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_TRUE(sup->TimerRunning());
    // StartCalibration only starts the timer; polling is done by the tick.
    EXPECT_EQ(begins, 0) << "the first poll waits for the next tick";

    for (int tick = 1; tick <= 3; ++tick) {
        // Shown again before each tick, so a hidden hint afterwards proves that this tick hid it.
        hint->Show();
        ASSERT_EQ(ts::DeliverTimerTicks(), 1);
        EXPECT_EQ(begins, tick) << "OnBeginCalib at every tick";
        EXPECT_FALSE(hint->Visible());
        for (TMemo* m : {list, second}) {
            ASSERT_EQ(m->Lines.Count(), 8);
            for (int ch = 0; ch < 8; ++ch)
                EXPECT_EQ(m->Lines[ch],
                          Line("tick " + std::to_string(tick) + " ch " + std::to_string(ch), ch));
        }
    }
    // Three ticks of eight channels give 24 polls, each tick in order 0 to 7.
    EXPECT_EQ(polled.size(), 24u);
    for (size_t i = 0; i < polled.size(); ++i)
        EXPECT_EQ(polled[i], int(i % 8));
    // One flag for the whole tick.
    for (int ch = 1; ch < 8; ++ch)
        EXPECT_EQ(flags[ch], flags[0]);
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_TRUE(ts::MessageBoxes().empty());
    // Only the cycle's end touches the captions.
    EXPECT_EQ(button->Caption(), "Stop") << "a running cycle leaves the buttons alone";
}

// The tick's channels are those counted when its poll starts: a handler that changes Channels
// meanwhile changes the next tick, not this one.
TEST_F(Calibration, ChangingChannelsDuringATickChangesOnlyTheNextTick) {
    // changeAt is the channel whose poll writes Channels, channels the new count. With {2, 4} the
    // first tick still polls 0 to 7 and the second polls 4; with {0, 12} the first still polls 8
    // and the second 12.
    struct Case {
        int changeAt;
        uint8_t channels;
    } cases[] = {{2, 4}, {0, 12}};
    sup->RegisterCalibRecord(&list, &button, &hint);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels from channel " +
                     std::to_string(c.changeAt));
        // Reset for each case, since the previous case left Channels at its new count.
        sup->Channels = 8;
        polled.clear();
        sup->OnGetCalibString = [this, c](TObject*, uint8_t channel, bool& allBad) {
            polled.push_back(channel);
            // Written in the middle of the tick's loop; only the count taken when the poll began
            // bounds this tick.
            if (channel == c.changeAt) sup->Channels = c.channels;
            allBad = false;
            return std::string("ok");
        };
        sup->StartCalibration();
        ASSERT_EQ(ts::DeliverTimerTicks(), 1);
        EXPECT_EQ(polled, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        polled.clear();
        ASSERT_EQ(ts::DeliverTimerTicks(), 1);
        EXPECT_EQ(polled.size(), size_t(c.channels));
        // Ends the cycle, so the next case's StartCalibration begins from a stopped timer.
        sup->StopCalibration();
    }
}

TEST_F(Calibration, LineForChannelThreeReadsChannelTabText) {
    sup->OnGetCalibString = [](TObject*, uint8_t, bool& allBad) {
        allBad = false;
        return std::string("1.25 V");
    };
    Start();
    // The tick count is not checked here; only the line format is.
    ts::DeliverTimerTicks();
    EXPECT_EQ(list->Lines[3], "Channel 3\t1.25 V");
}

// ---------------------------------------------------------------- when every channel is bad

namespace {
// One run of a single tick: the channel count, which channel clears the flag, the prompt's answer,
// and what must follow.
struct PollCase {
    const char* name;
    int channels;
    int goodChannel; // -1: none reads sensibly
    int answer;      // the answer to the failure prompt
    bool prompt;     // the failure prompt comes
    bool runsOn;     // the cycle runs after the tick
};
// gtest prints the case by its name in failure output.
void PrintTo(const PollCase& c, std::ostream* os) {
    *os << c.name;
}
} // namespace

// Reuses the Calibration fixture with a PollCase parameter.
class AllBad : public Calibration, public ::testing::WithParamInterface<PollCase> {};

TEST_P(AllBad, DecidesAfterTheLastChannel) {
    const PollCase& c = GetParam();
    sup->Channels = static_cast<uint8_t>(c.channels);
    goodChannel = c.goodChannel;
    // The answer is installed before the tick, because the prompt is raised from inside it.
    Answer(c.answer);
    Start();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(polled.size(), size_t(c.channels));
    // With zero channels nothing is polled, nothing clears the flag and no line is written, so the
    // prompt still comes, as both NoChannels cases expect.
    if (c.channels == 0) {
        EXPECT_EQ(list->Lines.Items(), std::vector<std::string>(8, "")) << "no line written";
    }
    if (c.prompt) {
        ASSERT_EQ(ts::MessageBoxes().size(), 1u);
        EXPECT_EQ(ts::MessageBoxes()[0].text, FailureText);
        EXPECT_EQ(ts::MessageBoxes()[0].caption, "Total A/D failure");
        EXPECT_EQ(ts::MessageBoxes()[0].flags, FailureFlags);
    } else {
        EXPECT_TRUE(ts::MessageBoxes().empty());
    }
    // Only a retry or a good channel keeps the cycle, and with it the timer, running.
    EXPECT_EQ(sup->Calibrating(), c.runsOn);
    EXPECT_EQ(sup->TimerRunning(), c.runsOn);
    // Ended: the button starts again, with the page's start handler.
    EXPECT_EQ(button->Caption(), c.runsOn ? "Stop" : "Start");
    // Clicking shows which handler is attached: the page's start handler after the end has swapped
    // it in, the fixture's stop counter while the cycle runs.
    button->Click();
    EXPECT_EQ(startClicks, c.runsOn ? 0 : 1);
    EXPECT_EQ(stopClicks, c.runsOn ? 1 : 0);
}

// FirstChannelGood and OnlyTheLastChannelGood show the decision waits for the last channel;
// NoneGoodBoxClosed answers 0, which ends the cycle like IDCANCEL.
INSTANTIATE_TEST_SUITE_P(
    Polls, AllBad,
    ::testing::Values(PollCase{"FirstChannelGood", 8, 0, IDCANCEL, false, true},
                      PollCase{"OnlyTheLastChannelGood", 8, 7, IDCANCEL, false, true},
                      PollCase{"NoneGoodCancel", 8, -1, IDCANCEL, true, false},
                      PollCase{"NoneGoodRetry", 8, -1, IDRETRY, true, true},
                      PollCase{"NoneGoodBoxClosed", 8, -1, 0, true, false},
                      PollCase{"NoChannels", 0, 0, IDCANCEL, true, false},
                      PollCase{"NoChannelsRetry", 0, 0, IDRETRY, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Retry polls again on the next tick, OnBeginCalib first, and prompts again while all is bad.
TEST_F(Calibration, RetryResumesWithTheNextTick) {
    goodChannel = -1;
    // Every prompt in this test is answered with retry.
    Answer(IDRETRY);
    Start();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    // The second tick calls OnBeginCalib again, then polls all eight channels, 8 + 8 = 16 in
    // total.
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(polled.size(), 16u);
    EXPECT_EQ(ts::MessageBoxes().size(), 2u);
    // The all-bad tick still wrote its lines before prompting.
    EXPECT_EQ(list->Lines[0], Line("tick 2 ch 0", 0));

    // The channels recover: no prompt, the cycle runs on.
    goodChannel = 4;
    // Channel 4 now clears the flag, so this tick raises no third prompt.
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(ts::MessageBoxes().size(), 2u);
    EXPECT_TRUE(sup->Calibrating());
}

TEST_F(Calibration, WithChangeButtonsFalseTheEndLeavesButtonsAlone) {
    // With ChangeButtons off, the cycle's end must keep the caption and the stop handler.
    sup->ChangeButtons = false;
    goodChannel = -1;
    Answer(IDCANCEL);
    Start();
    ts::DeliverTimerTicks();
    EXPECT_FALSE(sup->Calibrating());
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(button->Caption(), "Stop");
    button->Click();
    EXPECT_EQ(stopClicks, 1);
    EXPECT_EQ(startClicks, 0);
}

TEST_F(Calibration, UnassignedOnGetCalibStringEndsTheCycleWithAnError) {
    // With no poll handler, the tick calls OnBeginCalib, then reports and ends the cycle.
    sup->OnGetCalibString = nullptr;
    Answer(IDOK);
    Start();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 1) << "OnBeginCalib comes first";
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_EQ(ts::MessageBoxes()[0].text,
              "Error: calibration begun, but OnGetCalibString isn't assigned.");
    EXPECT_EQ(ts::MessageBoxes()[0].caption, "OnGetCalibString Not Assigned");
    // Compared whole, like FailureFlags.
    EXPECT_EQ(ts::MessageBoxes()[0].flags, 0x50030u);
    // The hint was not hidden, so the tick stopped before its hide step.
    EXPECT_TRUE(hint->Visible()) << "the tick ends before hiding";
    EXPECT_EQ(list->Lines.Items(), std::vector<std::string>(8, ""));
    EXPECT_FALSE(sup->Calibrating());
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(button->Caption(), "Start");
}

TEST_F(Calibration, WithoutRecordsTheEventsAreStillCalled) {
    goodChannel = -1;
    Answer(IDCANCEL);
    // No record is registered, so no list is written and the button is never touched.
    sup->StartCalibration();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(polled.size(), 8u);
    EXPECT_EQ(ts::MessageBoxes().size(), 1u);
    EXPECT_FALSE(sup->Calibrating());
    EXPECT_EQ(button->Caption(), "Stop");
}

// ---------------------------------------------------------------- exceptions and re-entry

TEST_F(Calibration, ExceptionInATickIsReportedAndTheNextTickTriesAgain) {
    // The handler throws on channel 3, after channels 0 to 2 have been written.
    throwAt = 3;
    Start();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    ASSERT_EQ(ts::MessageBoxes().size(), 1u);
    // The report shows the exception's message with a full stop added.
    EXPECT_EQ(ts::MessageBoxes()[0].text, "The converter hangs.");
    EXPECT_EQ(ts::MessageBoxes()[0].flags, MB_OK | MB_ICONERROR);
    // What the tick wrote before stands; the rest is untouched.
    EXPECT_EQ(list->Lines[2], Line("tick 1 ch 2", 2));
    EXPECT_EQ(list->Lines[3], "");
    EXPECT_TRUE(sup->Calibrating());
    EXPECT_TRUE(sup->TimerRunning());

    throwAt = -1;
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(list->Lines[7], Line("tick 2 ch 7", 7));
    // The tick after the exception reports nothing new.
    EXPECT_EQ(ts::MessageBoxes().size(), 1u);
}

// Boxes are modal loops that keep messages flowing; ticks arriving meanwhile do not poll.
TEST_F(Calibration, NoTickRunsWhileOneOfItsBoxesIsOpen) {
    // All channels bad, and the prompt's answer handler delivers ticks from inside the box.
    goodChannel = -1;
    int deliveredDuringPrompt = -1;
    int beginsDuringPrompt = -1;
    ts::AnswerMessageBoxes([&](const ts::MessageBoxRecord&) {
        deliveredDuringPrompt = ts::DeliverTimerTicks();
        beginsDuringPrompt = begins;
        return IDRETRY;
    });
    Start();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    // No tick arrives during the prompt because the timer is stopped before the box opens.
    EXPECT_EQ(deliveredDuringPrompt, 0) << "the timer stops before the prompt";
    EXPECT_EQ(beginsDuringPrompt, 1);
    EXPECT_EQ(ts::MessageBoxes().size(), 1u);

    // The error report of an exception leaves the timer running: its ticks are dropped.
    goodChannel = 0;
    // Channel 0 throws before it can clear the flag, so the error report, not the prompt, is
    // shown.
    throwAt = 0;
    int beginsDuringReport = -1;
    ts::AnswerMessageBoxes([&](const ts::MessageBoxRecord&) {
        // The timer still runs during the report, so these ticks are delivered, but they do not
        // poll: begins stays at 2.
        EXPECT_EQ(ts::DeliverTimerTicks(), 1);
        EXPECT_EQ(ts::DeliverTimerTicks(), 1);
        beginsDuringReport = begins;
        return IDOK;
    });
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(beginsDuringReport, 2);
    EXPECT_EQ(ts::MessageBoxes().size(), 2u) << "one report, not one per tick";
    EXPECT_EQ(begins, 2);
    // Afterwards ticks poll again.
    throwAt = -1;
    // Once the report is closed, the next tick calls OnBeginCalib and polls again.
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 3);
}

// ---------------------------------------------------------------- records and lists

TEST_F(Calibration, AShortListGrowsSoThatEveryLineLandsAtItsChannel) {
    TMemo* empty = MakeList(0);
    TMemo* three = MakeList(3);
    TMemo* ten = MakeList(10);
    ten->Lines.Put(9, "kept");
    for (TMemo** m : {&empty, &three, &ten})
        sup->RegisterCalibRecord(m, &button, &hint);
    sup->StartCalibration();
    ts::DeliverTimerTicks();
    for (TMemo* m : {empty, three}) {
        ASSERT_EQ(m->Lines.Count(), 8);
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(m->Lines[ch], Line("tick 1 ch " + std::to_string(ch), ch));
    }
    ASSERT_EQ(ten->Lines.Count(), 10);
    EXPECT_EQ(ten->Lines[7], Line("tick 1 ch 7", 7));
    EXPECT_EQ(ten->Lines[9], "kept");
}

TEST_F(Calibration, RecordsFollowThePagesReferences) {
    // RegisterCalibRecord returns the record's index; registering the same list address again
    // returns 0, adds nothing and keeps tag 5.
    EXPECT_EQ(sup->RegisterCalibRecord(&list, &button, &hint, 5), 0);
    EXPECT_EQ(sup->RegisterCalibRecord(&list, &button, &hint), 0) << "registered once";
    ASSERT_EQ(sup->CalibRecords().size(), 1u);
    EXPECT_EQ(sup->CalibRecords()[0].Tag, 5);

    // The page puts another list in place and drops its hint: the record follows.
    TMemo* old = list;
    // The page swaps in a new memo and drops its hint; the record reads both through their
    // addresses at the tick.
    list = MakeList();
    hint = nullptr;
    sup->StartCalibration();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(list->Lines[0], Line("tick 1 ch 0", 0));
    EXPECT_EQ(old->Lines[0], "");
}

TEST_F(Calibration, AtMost256Records) {
    // Each unique_ptr gives a distinct TMemo* address, all pointing at the same memo; the record
    // is keyed by that address, so every one is new.
    std::vector<std::unique_ptr<TMemo*>> refs;
    for (int i = 0; i < 256; ++i) {
        refs.push_back(std::make_unique<TMemo*>(list));
        EXPECT_EQ(sup->RegisterCalibRecord(refs.back().get(), &button, &hint), i);
    }
    TMemo* one = list;
    // The 257th registration throws and leaves the 256 records as they were.
    EXPECT_THROW(sup->RegisterCalibRecord(&one, &button, &hint), Exception);
    EXPECT_EQ(sup->CalibRecords().size(), 256u);
}

// A Stop button whose own handler ends the cycle: the handler that is replaced is the one
// running, and must outlive its call (ASan watches this).
TEST_F(Calibration, AButtonThatEndsTheCycleFromItsOwnHandler) {
    // The counter lives in a shared_ptr captured by the handler, so the increment after
    // StopCalibration touches freed memory if the running handler is destroyed.
    auto calls = std::make_shared<int>(0);
    button->OnClick = [this, calls](TObject*) {
        sup->StopCalibration();
        ++*calls;
    };
    Start();
    button->Click();
    EXPECT_EQ(*calls, 1);
    EXPECT_FALSE(sup->Calibrating());
    EXPECT_FALSE(ts::AnyTimerRunning());
    EXPECT_EQ(button->Caption(), "Start");
    // Pending messages are run before the second click, which must now reach the page's start
    // handler.
    ts::ProcessPendingMessages();
    button->Click();
    EXPECT_EQ(startClicks, 1);
}

// While the help window is pending a tick shows it, even with the cycle already started.
TEST(CalibrationAtStart, TheFirstTickShowsTheHelpWindowAndTheNextPolls) {
    // Runs without the fixture, so the cycle can be started before the page's first idle build.
    ts::InitTestApplication();
    RegisterSetupSupporterClass();
    auto* host = Application->CreateForm<TForm>();
    LoadPageText(*host, "object Host: TForm\n  object Sup: TSetupSupporter\n  end\nend\n", "host");
    auto* sup = dynamic_cast<TSetupSupporter*>(host->FindComponent("Sup"));
    ASSERT_NE(sup, nullptr);
    int begins = 0;
    sup->SetOnBeginCalib([&begins](TObject*) { ++begins; });
    sup->OnGetCalibString = [](TObject*, uint8_t, bool& allBad) {
        allBad = false;
        return std::string("ok");
    };
    // Started before the page is shown, so the help window is still pending when the first tick
    // comes.
    sup->StartCalibration();
    Application->OnIdle = [sup](TObject* s, bool& d) { sup->AppIdle(s, d); };
    host->Show();
    ts::ProcessPendingMessages();
    ts::RunIdle();
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_TRUE(sup->HelpForm() && sup->HelpForm()->Visible());
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(sup->TimerRunning()) << "the cycle keeps the timer";
    ASSERT_EQ(ts::DeliverTimerTicks(), 1);
    EXPECT_EQ(begins, 1);
    // Done by hand, since there is no fixture TearDown.
    ts::DoneTestApplication();
}
