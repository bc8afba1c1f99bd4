// Conversations through their binder's declared name and a ticking engine.
#include <functional>
#include <string>
#include <vector>

#include "tests/warloom/plugin_fixture.h"

namespace {

// Fixture for the cloud-dialog plugin calls: each test drives a conversation between the speakers
// through ACF_CloudDialog and advances it with world.Tick().
class DialogTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        // Two speakers at (300, 300); the tests later expect exactly two entries in
        // world.clouds.speakers.
        speakers = squad("Speakers", 0, 2, 300, 300);
        // This 500 is the additional delay found in every expected line time below, e.g. 3 * 2500
        // + 500 + 100 for a three-line text.
        world.clouds.additionalDelay = 500;
        world.files.insert("hello.ogg");
        // The speech lasts 3000, so a line that plays it waits 3000 + 500 + 100 instead of its
        // text time.
        world.speechLength["hello.ogg"] = 3000;
        // The list that holds the script variables each conversation's "bDone" is bound to.
        script = world.newList();
    }
    // A conversation object of the speakers that the engine holds in a state of its choosing.
    pSMARTOBJECT heldIn(const char* state)
    {
        // Made directly rather than through ACF_CloudDialog, so a test can set any state and send
        // messages without starting a conversation.
        pSMARTOBJECT so(world.createSmartObject("FSM_CloudDialog"));
        so.setOBJ("Speakers");
        so.setSTATE(state);
        return so;
    }
    // Lines of (text lines, speech file or "").
    pARRAY lines(const std::vector<std::pair<int32_t, std::string>>& specs)
    {
        pARRAY array = world.newArray();
        // Every spec becomes one dialog line spoken by the speakers, pushed in order, so the array
        // index is the line order.
        for (const auto& [textLines, speech] : specs)
            world.pushElement(array, sim::VarType::Dialog, world.addDialogLine({speakers, speech, textLines}));
        return array;
    }
    // Starts a conversation whose "bDone" is the script variable of that name.
    int32_t start(const pARRAY& array, const char* done = "done", bool pause = false)
    {
        return startWith(speakers, array, done, pause);
    }
    int32_t startWith(int32_t object, const pARRAY& array, const char* done = "done", bool pause = false)
    {
        // The flag is created on first use and then reset, so a name reused across starts shows
        // only whether this start set it.
        if (!script.check(done))
            script.addBOOL(done);
        script.getBOOL(done) = false;
        Args args = Args(world).group("Object", object).array("DialogArr", array).flag("PauseGame", pause);
        args->addBOOL("bDone");
        // "bDone" refers to the script's variable rather than holding its own value; the tests
        // read IsLocal to tell whether this link is still there.
        args->setREF("bDone", script.getVOID(done));
        // The answer is 1 when the conversation is accepted and 0 when it is refused.
        return call("ACF_CloudDialog", args);
    }
    // Looked up by kind, because all conversations share one smart object, "g_soCloudDialogs".
    pSMARTOBJECT conversation() const { return GameInterface::FindSO("FSM_CloudDialog"); }
    // Ticks until the conversation shows another line or ends; the time it took.
    int32_t nextChange()
    {
        const int32_t line = world.clouds.shownLine;
        const int32_t since = world.now();
        // Capped at 500 ticks, so a conversation that never moves fails the expectation instead of
        // hanging the test.
        for (int i = 0; i < 500 && world.clouds.shownLine == line && stateOf(conversation()) != "ST_END"; ++i)
            world.Tick();
        return world.now() - since;
    }
    int32_t speakers = -1;
    pParamList script;
};

TEST_F(DialogTest, ALineWithoutSpeechStaysForItsTextTimeAndTheDoneFlagIsSetAtTheEnd)
{
    EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1);
    EXPECT_EQ(start(lines({{3, ""}, {1, ""}})), 1);
    EXPECT_EQ(stateOf(conversation()), "ST_NEW_MSG");
    EXPECT_STREQ(conversation().getName(), "g_soCloudDialogs");
    // Busy from the moment the first line is shown.
    EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 0);
    EXPECT_FALSE(conversation().getPARAMS().IsLocal("bDone")) << "linked to the script's variable";
    EXPECT_EQ(world.clouds.speakers.size(), 2u);
    // Three text lines of 2500 each give 7500; the line changes only after that plus the delay of
    // 500, hence 8100.
    EXPECT_EQ(nextChange(), 3 * 2500 + 500 + 100) << "more than 7500 plus the additional delay";
    // One text line: 2500 + 500 + 100 = 3100.
    EXPECT_EQ(nextChange(), 2500 + 500 + 100);
    EXPECT_EQ(stateOf(conversation()), "ST_END");
    EXPECT_TRUE(script.getBOOL("done"));
    // Once the flag is set, the link to the script variable is dropped, so later writes cannot
    // touch "done".
    EXPECT_TRUE(conversation().getPARAMS().IsLocal("bDone")) << "and unbound once set";
    EXPECT_TRUE(world.clouds.speakers.empty());
    EXPECT_EQ(world.clouds.shownLine, -1);
    EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1);
    // No message the conversation received was left unanswered.
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

TEST_F(DialogTest, ALineWithSpeechStaysWhileItPlaysThenForTheAdditionalDelay)
{
    start(lines({{1, "hello.ogg"}, {1, ""}}));
    EXPECT_TRUE(world.journal.contains("ogg_Play(\"hello.ogg\", 1)"));
    // 3600, taken from the speech length rather than the 2500 of one text line.
    EXPECT_EQ(nextChange(), 3000 + 500 + 100);
    world.soundVolume = 0;
    // With the volume at 0 the speech is not played, so the count stays at the one play of the
    // first start.
    start(lines({{1, "hello.ogg"}}));
    EXPECT_EQ(world.journal.count("ogg_Play"), 1u) << "silent sound falls back to the text time";
    world.soundVolume = 100;
    start(lines({{1, "missing.ogg"}}));
    EXPECT_EQ(world.journal.count("ogg_Play"), 1u) << "so does a speech file that is not there";
    // The object records that this line had no playable speech.
    EXPECT_FALSE(conversation().getPARAMS().getBOOL("oggPresent"));
}

// Speech holds its line for more than 1000 however short it is, then for the additional delay.
TEST_F(DialogTest, ALineWithShortSpeechStaysMoreThan1000ThenForTheAdditionalDelay)
{
    world.files.insert("short.ogg");
    world.speechLength["short.ogg"] = 200;
    start(lines({{1, "short.ogg"}, {1, ""}}));
    // 200 of speech still holds the line past 1000; then the delay follows: 1000 + 100 + 500 + 100
    // = 1700.
    EXPECT_EQ(nextChange(), 1000 + 100 + 500 + 100);
}

TEST_F(DialogTest, SkippingDuringSpeechStopsItAndTheNextLineWaitsTheDelayOnceMore)
{
    start(lines({{1, "hello.ogg"}, {1, ""}, {1, ""}}));
    world.Tick();
    // A skip is set between ticks, so the second tick handles it while the speech is playing.
    world.clouds.cancelRequested = true;
    world.Tick();
    EXPECT_TRUE(world.journal.contains("ogg_Stop(1)"));
    // The request is consumed, so one skip moves on by only one line.
    EXPECT_FALSE(world.clouds.cancelRequested);
    EXPECT_TRUE(conversation().getPARAMS().getBOOL("oggPresent"));
    // The next text line waits its 2500 + 500 + 100 and then a further 500 + 100: 3700 in all.
    EXPECT_EQ(nextChange(), 2500 + 500 + 100 + 500 + 100);
}

TEST_F(DialogTest, ACentreRequestScrollsToTheSpeakerOnce)
{
    start(lines({{3, ""}}));
    world.Tick();
    world.clouds.centreRequested = true;
    // The request is set once, and the ticks before and after it let the test check that exactly
    // one scroll results.
    world.Tick();
    EXPECT_EQ((std::vector<int32_t>{world.cameraX, world.cameraY}), (std::vector<int32_t>{305, 300}));
    EXPECT_FALSE(world.clouds.centreRequested);
    world.Tick();
    EXPECT_EQ(world.journal.matching("ScrollToPositionOnMap"),
              std::vector<std::string>{"ScrollToPositionOnMap(305, 300, 400)"})
        << "the request is answered once, at the camera's speed of 400";
}

TEST_F(DialogTest, PausedConversationsAdvanceOnlyOnSkip)
{
    start(lines({{1, ""}, {1, ""}}), "done", true);
    // A paused conversation stops both the game and the script, and moves the camera to the
    // speaker at once.
    EXPECT_TRUE(world.gamePaused);
    EXPECT_TRUE(world.scriptPaused);
    EXPECT_EQ((std::vector<int32_t>{world.cameraX, world.cameraY}), (std::vector<int32_t>{305, 300}));
    for (int i = 0; i < 100; ++i)
        world.Tick();
    EXPECT_EQ(conversation().getPARAMS().getINT("curID"), 1);
    for (int skip = 0; skip < 2; ++skip) {
        // Two skips pass both lines; the end undoes both pauses.
        world.clouds.cancelRequested = true;
        world.Tick();
    }
    EXPECT_EQ(stateOf(conversation()), "ST_END");
    EXPECT_FALSE(world.gamePaused);
    EXPECT_FALSE(world.scriptPaused);
}

TEST_F(DialogTest, ANewConversationEndsTheRunningOneAndStartsFromItsFirstLine)
{
    start(lines({{1, ""}, {1, ""}}), "first");
    // One tick so the first conversation is running when the second starts.
    world.Tick();
    const int32_t second = world.addDialogLine({speakers, "", 2});
    pARRAY other = world.newArray();
    world.pushElement(other, sim::VarType::Dialog, second);
    start(other, "second");
    // Starting a new conversation sets the old one's flag, so a script waiting on it goes on.
    EXPECT_TRUE(script.getBOOL("first"));
    EXPECT_FALSE(script.getBOOL("second"));
    EXPECT_EQ(world.clouds.shownLine, second);
    // The object is fetched once and reused rather than made again for the second conversation.
    EXPECT_EQ(world.journal.count("GET_SO"), 1u) << "one shared smart object";
    const auto sent = world.journal.matching("SendMSG(\"MSG_");
    ASSERT_FALSE(sent.empty());
    // Among the messages sent, MSG_ENTER of the new conversation comes first, and no further enter
    // follows.
    EXPECT_EQ(sent[0].rfind("SendMSG(\"MSG_ENTER\"", 0), 0u) << "the new machine is started first";
    EXPECT_EQ(world.journal.count("SendMSG(\"MSG_ENTER\""), 1u) << "and only once";
}

TEST_F(DialogTest, AnEmptyConversationEndsAtOnce)
{
    // Zero lines: the conversation ends during the call itself and never attaches speakers.
    start(lines({}));
    EXPECT_EQ(stateOf(conversation()), "ST_END");
    EXPECT_TRUE(script.getBOOL("done"));
    EXPECT_FALSE(world.journal.contains("dl_AddCloudDilogSPEAKERS"));
    pParamList question = world.newList();
    // MSG_IS_FREE writes its answer into the list's "bFREE", which starts false here so the true
    // can only come from the answer.
    question.addBOOL("bFREE") = false;
    EXPECT_EQ(world.send(conversation().id(), "MSG_IS_FREE", question.id()), 1);
    EXPECT_TRUE(question.getBOOL("bFREE"));
}

// A conversation object the engine made and put in "ST_GLOBAL" starts free on whatever message comes.
TEST_F(DialogTest, TheFirstStateLeadsToTheFreeStateOnAnyMessage)
{
    pSMARTOBJECT so = heldIn("ST_GLOBAL");
    // Any message leads out of ST_GLOBAL; MSG_UPDATE is used here.
    EXPECT_EQ(world.send(so.id(), "MSG_UPDATE"), 1);
    EXPECT_EQ(stateOf(so), "ST_END");
    EXPECT_EQ(so.getPARAMS().getINT("curID"), 0);
    // Leaving ST_GLOBAL resets curID to 0 and creates "oggPresent" on the object.
    EXPECT_TRUE(so.getPARAMS().check("oggPresent"));
}

// A conversation object the engine holds in "ST_NEW_MSG" without lines refuses to show the next one,
// and stays where it is.
TEST_F(DialogTest, ShowingALineWithoutLinesIsRefused)
{
    pSMARTOBJECT so = heldIn("ST_NEW_MSG");
    // The message answers 0 and neither changes the state nor shows a line.
    EXPECT_EQ(world.send(so.id(), "MSG_ENTER"), 0);
    EXPECT_EQ(stateOf(so), "ST_NEW_MSG");
    EXPECT_EQ(world.clouds.shownLine, -1);
}

// One speaker is enough for a conversation.
TEST_F(DialogTest, ASingleSpeakerHoldsAConversation)
{
    const int32_t lone = squad("Lone", 0, 1, 900, 900);
    const int32_t line = world.addDialogLine({lone, "", 1});
    pARRAY array = world.newArray();
    world.pushElement(array, sim::VarType::Dialog, line);
    // A one-member group is accepted like a larger one.
    EXPECT_EQ(startWith(lone, array), 1);
    EXPECT_EQ(world.clouds.shownLine, line);
}

// Free when there is no conversation object, when its state is empty, or in "ST_END"; any other
// state, however short its name, is busy.
TEST_F(DialogTest, TheFreeAnswerReadsTheWholeStateName)
{
    EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1) << "no conversation object yet";
    pSMARTOBJECT so(world.createSmartObject("FSM_CloudDialog"));
    // "X" and "ST_ENDS" check that the whole name is compared: a prefix of "ST_END" or a name
    // beginning with it still counts as busy.
    for (const auto& [state, free] : std::vector<std::pair<const char*, int32_t>>{
             {"", 1}, {"X", 0}, {"ST_END", 1}, {"ST_ENDS", 0}, {"ST_NEW_MSG", 0}}) {
        so.setSTATE(state);
        EXPECT_EQ(call("GET_CloudDialogFree", nullptr), free) << '"' << state << '"';
    }
}

// A script waiting on "bDone" would wait forever for a conversation that never began.
TEST_F(DialogTest, AConversationWithoutSpeakersToAttachIsRefused)
{
    const pARRAY twoLines = lines({{1, ""}, {1, ""}});
    // A group made without units and the invalid id -1 both leave no one to attach the clouds to.
    for (const int32_t object : {world.addGroup("Nobody"), -1}) {
        EXPECT_EQ(startWith(object, twoLines), 0) << "group " << object;
        EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1);
        EXPECT_EQ(world.clouds.shownLine, -1);
    }
    // After the refusals the same machine still takes an ordinary start.
    EXPECT_EQ(start(twoLines), 1) << "the conversation machine still serves the next one";
    EXPECT_EQ(stateOf(conversation()), "ST_NEW_MSG");
}

// A refused call ends the running conversation as a new one would, and leaves the machine free for
// the next: never busy with nothing to show.
TEST_F(DialogTest, ARefusedConversationEndsTheRunningOneAndLeavesTheMachineFree)
{
    const pARRAY threeLines = lines({{1, ""}, {1, ""}, {1, ""}});
    const int32_t nobody = world.addGroup("Nobody");
    // Each lambda refuses for a different reason: no "DialogArr", a group with no units, or no
    // "Object".
    const auto withoutLines = [&] {
        script.addBOOL("late") = false;
        return call("ACF_CloudDialog", Args(world).group("Object", speakers));
    };
    const auto withoutSpeakers = [&] { return startWith(nobody, threeLines, "late"); };
    const auto withoutObject = [&] {
        script.addBOOL("late") = false;
        return call("ACF_CloudDialog", Args(world).array("DialogArr", threeLines));
    };
    for (const auto& refused : {std::function<int32_t()>(withoutLines), std::function<int32_t()>(withoutSpeakers),
                                std::function<int32_t()>(withoutObject)}) {
        // A running conversation on "first" must be in place before each refusal, so the ending it
        // causes can be seen.
        ASSERT_EQ(start(threeLines, "first"), 1);
        world.Tick();
        ASSERT_EQ(call("GET_CloudDialogFree", nullptr), 0);
        // Cleared so the hide found below can only come from the refused call.
        world.journal.clear();
        EXPECT_EQ(refused(), 0);
        EXPECT_TRUE(script.getBOOL("first")) << "the running conversation ended";
        EXPECT_TRUE(world.journal.contains("dl_HideCloudDialog()"));
        EXPECT_EQ(stateOf(conversation()), "ST_END");
        EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1);
        // 30 ticks check that no pending state brings the machine back to busy.
        for (int i = 0; i < 30; ++i)
            world.Tick();
        EXPECT_EQ(call("GET_CloudDialogFree", nullptr), 1) << "and stays free";
        // A refused conversation never sets the flag a caller gave it.
        EXPECT_FALSE(script.getBOOL("late"));
        // Each round starts with no script variables, so "first" and "late" are made fresh.
        script.CLEAR();
    }
    EXPECT_EQ(world.unhandled, std::vector<std::string>{});
}

}  // namespace
