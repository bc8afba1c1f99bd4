// Engine services as a plug-in sees them, at the edges its own tests do not reach: empty and missing
// objects, counts that start from a non-empty group, and units that already have orders.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine_sim/world.h"

namespace {

// Two areas, a group with no units and a group with one unit: only the second can be the source of
// area data.
TEST(AreaPowerTest, OnlyAGroupWithUnitsGetsItsAreasAndATotalHasNoEntryPastItsEnd)
{
    sim::World world;
    world.addArea({1, 1, 0, 0, 0});
    world.addArea({5, 5, 0, 0, 1});
    pGroup empty(world.addGroup("Empty"));
    pGroup filled(world.addGroup("Filled", {world.addUnit({1, 0, 0, 0})}));

    // A default-constructed object that was never created answers -1 for the weakest area and 0
    // for power.
    wl_CAreaListPowerData never;
    EXPECT_EQ(never.getWeakestAST_AID(), -1);
    EXPECT_EQ(never.getUnitsDefencePOWER(), 0);
    wl_CAreaListPowerData data;
    EXPECT_FALSE(data.create(empty));
    EXPECT_EQ(data.getWeakestAST_AID(), -1);
    EXPECT_TRUE(data.create(filled));
    EXPECT_GE(data.getWeakestAST_AID(), 0);
    // This create fails after one that succeeded, and the weakest area goes back to -1, so the
    // earlier result is dropped.
    EXPECT_FALSE(data.create(empty));
    EXPECT_EQ(data.getWeakestAST_AID(), -1) << "a failed create keeps nothing of the one before";

    wl_CTotalALPD total;
    ASSERT_TRUE(total.create(0, 0, 0));
    // With 2 entries the valid indices are 0 and 1; -1, 2 and 3 each return nullptr.
    ASSERT_EQ(total.getN(), 2);
    for (int32_t index : {0, 1})
        EXPECT_NE(total.getALPD(index), nullptr) << index;
    for (int32_t index : {-1, 2, 3})
        EXPECT_EQ(total.getALPD(index), nullptr) << index;
    // Exactly three: one per read outside the total. The creates and the reads inside it record
    // nothing.
    EXPECT_EQ(world.unexpected.size(), 3u) << "each read outside the total is refused";
}

// -1 moves every unit that qualifies, a count moves that many, and a count below -1 moves nothing and
// is refused.
TEST(MoveMembersTest, CountsAndTheReadyTest)
{
    // Four units at x 0, 10, 20 and 30. Only units[1] gets an order, which matters to the ready
    // test alone.
    sim::World world;
    std::vector<int32_t> units;
    for (int32_t i = 0; i < 4; ++i)
        units.push_back(world.addUnit({1, 0, 10 * i, 0}));
    world.giveOrder(units[1], {sim::kOrderMove, 500, 500, -1});
    pGroup from(world.addGroup("From", units));
    pGroup to(world.addGroup("To"));
    // -2 is refused: To stays empty and one refusal is recorded.
    from.RemNUnitsToGroup(to, -2);
    EXPECT_EQ(world.unitSet(to.id())->units.size(), 0u);
    EXPECT_EQ(world.unexpected.size(), 1u);
    // A count of 2 takes the first two members in order, units[1] included despite its order; only
    // the Ready variant looks at orders.
    from.RemNUnitsToGroup(to, 2);
    EXPECT_EQ(world.unitSet(to.id())->units, (std::vector<int32_t>{units[0], units[1]}));
    // -1 moves every ready unit left: units[2] and [3] have no orders, so To ends with all four,
    // in the order they arrived.
    from.RemNReadyUnitsToGroup(to, -1);
    EXPECT_EQ(world.unitSet(to.id())->units, (std::vector<int32_t>{units[0], units[1], units[2], units[3]}));
    pGroup busy(world.addGroup("Busy", {world.addUnit({1, 0, 0, 50})}));
    world.giveOrder(world.unitSet(busy.id())->units[0], {sim::kOrderMove, 500, 500, -1});
    // Busy's only unit has a move order, so -1 finds no ready unit and the unit stays.
    busy.RemNReadyUnitsToGroup(to, -1);
    EXPECT_EQ(world.unitSet(busy.id())->units.size(), 1u) << "a unit with orders is not ready";
}

// A unit index a caller chooses (a position, a facing, an order, a move order for one unit, an element of
// a unit list) must name a member: the last one is read, one past it is refused and answers nothing.
// "No unit" (-1) is getGIDi's own answer, which a caller can test: asked past the end, it is no misuse.
TEST(UnitIndexTest, AnIndexPastTheMembersIsRefused)
{
    sim::World world;
    const int32_t first = world.addUnit({1, 0, 10, 20});
    const int32_t last = world.addUnit({1, 0, 30, 40});
    // The last unit gets a known order, so reading index 1 can be checked against kOrderMarkTime.
    world.giveOrder(last, {sim::kOrderMarkTime, 0, 0, -1, -1, 5});
    pGroup pair(world.addGroup("Pair", {first, last}));
    pUnitsList list;
    list += pUnit(first);
    list += pUnit(last);
    iNode spot(world.addNode(500, 500, 10));
    // Index 1 is the last member: x 30, y 40, its order, its id and the list's element all read
    // without refusal.
    EXPECT_EQ(std::vector<int32_t>({pair.getXi(1), pair.getYi(1), pair.getORDERi(1), pair.getGIDi(1), list[1].id()}),
              std::vector<int32_t>({30, 40, sim::kOrderMarkTime, last, last}));
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});

    // One past the end, and -1, answer 0 or kOrderNone; each read is recorded in call order.
    EXPECT_EQ(std::vector<int32_t>({pair.getXi(2), pair.getYi(-1), pair.getDIRi(2), pair.getORDERi(2)}),
              std::vector<int32_t>({0, 0, 0, sim::kOrderNone}));
    EXPECT_FALSE(list[2].Valid());
    pair.SendID(2, spot, 0, 0, false);
    // Asked past the end, getGIDi answers -1 and records nothing, which is why the expected list
    // below has no getGIDi entry.
    EXPECT_EQ(pair.getGIDi(2), -1);
    const std::string list2 = "list " + std::to_string(list.id());
    // Entries follow the order of the calls, so the list's operator[] comes before the refused
    // SendID.
    EXPECT_EQ(world.unexpected, (std::vector<std::string>{
                                    "Pair.getXi(2): outside its 2 units", "Pair.getYi(-1): outside its 2 units",
                                    "Pair.getDIRi(2): outside its 2 units", "Pair.getORDERi(2): outside its 2 units",
                                    list2 + ".operator[](2): outside its 2 units", "Pair.SendID(2): outside its 2 units"}));
    // The refused SendID gave no order: first still has none, and last keeps only its MarkTime
    // order.
    EXPECT_TRUE(world.unit(first)->orders.empty()) << "no unit took the move order";
    EXPECT_EQ(world.unit(last)->orders.size(), 1u);
}

TEST(MessageSenderTest, TheSendersNationIsThatOfItsGroupsFirstUnitOrNoneWithoutOne)
{
    sim::World world;
    // The units' second fields, 3 and 5, are their nations. The sender must report 3, from the
    // first unit.
    world.addGroup("Raiders", {world.addUnit({1, 3, 0, 0}), world.addUnit({1, 5, 0, 0})});
    pSMARTOBJECT sender(world.createSmartObject("SENDER"));
    EXPECT_EQ(GameInterface::GetMsgSenderNation(sender), -1) << "no group yet";
    ASSERT_TRUE(sender.setOBJ("Raiders"));
    EXPECT_EQ(GameInterface::GetMsgSenderNation(sender), 3);
    pSMARTOBJECT nobody;
    EXPECT_EQ(GameInterface::GetMsgSenderNation(nobody), -1);
}

TEST(SelectionTest, AddingTheSelectionCountsOnlyTheLivingUnitsTheGroupGained)
{
    sim::World world;
    const int32_t held = world.addUnit({1, 2, 0, 0});
    const int32_t fresh = world.addUnit({1, 2, 0, 0});
    const int32_t fallen = world.addUnit({1, 2, 0, 0});
    world.killUnit(fallen);
    // Guard already holds held. fresh is free, and fallen is killed before the selection is set.
    pGroup group(world.addGroup("Guard", {world.addUnit({1, 2, 0, 0}), held}));
    world.unitSet(world.selection(2, false))->units = {held, fresh, fallen};
    // Of the three selected units, held is already a member and fallen is dead, so only fresh
    // joins: 1 gained, 2 + 1 = 3 members.
    EXPECT_EQ(group.AddSelectedUnits(2), 1);
    EXPECT_EQ(world.unitSet(group.id())->units.size(), 3u);
}

TEST(EngineTargetsTest, OnlyTheAllOutKindRetargetsUnitsThatHaveOrders)
{
    struct Case {
        int32_t kind;
        bool busyRetargeted;
    };
    // Each kind gets its own world, so orders given under kind 3 cannot carry over into kind 15.
    for (const Case& c : {Case{3, false}, Case{15, true}}) {
        SCOPED_TRACE(c.kind);
        sim::World world;
        const int32_t idle = world.addUnit({1, 0, 0, 0});
        const int32_t busy = world.addUnit({1, 0, 0, 100});
        world.giveOrder(busy, {sim::kOrderMove, 0, 5000});
        // The only unit outside the group and in another nation, so it is the target the idle unit
        // must get.
        const int32_t enemy = world.addUnit({1, 1, 200, 0});
        pGroup group(world.addGroup("Squad", {idle, busy}));
        group.AttackUseIDS(c.kind, false, 0);
        EXPECT_EQ(world.unit(idle)->orders.front().target, enemy);
        // Under kind 3 the busy unit keeps its move order; under kind 15 it is retargeted to
        // attack.
        EXPECT_EQ(world.unit(busy)->orders.front().code, c.busyRetargeted ? sim::kOrderAttack : sim::kOrderMove);
    }
}

// Abilities a unit carries, the states scripts give them, and what a caster may execute: only an ability
// one of its units carries.
TEST(AbilityTest, CarriedAbilitiesTheirStatesAndTheirUse)
{
    sim::World world;
    const int32_t healId = world.addAbility("Heal");
    // Looked up by name, it resolves to the id addAbility returned. An unknown name, a null name
    // and id 99 give invalid handles.
    pABILITY heal("Heal");
    pABILITY unknown(99);
    EXPECT_EQ(heal.id(), healId);
    EXPECT_TRUE(heal.Valid());
    EXPECT_FALSE(pABILITY("Nothing").Valid() || pABILITY(nullptr).Valid() || unknown.Valid());
    const int32_t healer = world.addUnit({1, 0, 0, 0});
    const int32_t plain = world.addUnit({1, 0, 0, 0});
    // plain comes first in Casters, so execution succeeds when any member carries the ability, not
    // only the first one. Others holds only plain.
    pGroup casters(world.addGroup("Casters", {plain, healer}));
    pGroup others(world.addGroup("Others", {plain}));
    pGroup target(world.addGroup("Target", {world.addUnit({1, 1, 100, 0})}));

    EXPECT_TRUE(GameInterface::AddCarryAbility(healer, heal));
    // A second add of a carried ability fails, and an ability that does not exist cannot be
    // carried.
    EXPECT_FALSE(GameInterface::AddCarryAbility(healer, heal)) << "carried already";
    EXPECT_FALSE(GameInterface::AddCarryAbility(healer, unknown));
    EXPECT_TRUE(GameInterface::DetectCarryAbility(healer, heal));
    EXPECT_FALSE(GameInterface::DetectCarryAbility(plain, heal));

    EXPECT_TRUE(GameInterface::AbilityExecute(heal, casters, target, 40, 50));
    EXPECT_FALSE(GameInterface::AbilityExecute(heal, others, target, 0, 0)) << "none of its units carries it";
    EXPECT_FALSE(GameInterface::AbilityExecute(unknown, casters, target, 0, 0));
    // Only the successful execute is recorded: its ability id, caster group, target group and the
    // x, y passed.
    ASSERT_EQ(world.abilityUses.size(), 1u);
    const sim::AbilityUse& use = world.abilityUses.front();
    EXPECT_EQ(std::vector<int32_t>({use.ability, use.caster, use.target, use.x, use.y}),
              std::vector<int32_t>({healId, casters.id(), target.id(), 40, 50}));

    // A group's state of an ability is that of its first unit that has one.
    GameInterface::SetAbilityState(others, "Heal", 3);
    // A null name changes no state, so the reads below still see 3.
    GameInterface::SetAbilityState(others, nullptr, 9);
    // Casters' first unit is plain, which Others gave state 3, so both the name and the handle
    // read 3. Target has no state, and Fly, null and an unknown handle give 0.
    EXPECT_EQ(std::vector<int32_t>({GameInterface::GetAbilityState(casters, "Heal"), GameInterface::GetAbilityState(casters, heal),
                                    GameInterface::GetAbilityState(target, "Heal"), GameInterface::GetAbilityState(casters, "Fly"),
                                    GameInterface::GetAbilityState(casters, nullptr), GameInterface::GetAbilityState(casters, unknown)}),
              std::vector<int32_t>({3, 3, 0, 0, 0, 0}));

    // Deleting succeeds once; the second delete fails and the ability is no longer detected.
    EXPECT_TRUE(GameInterface::DeleteCarryAbility(healer, heal));
    EXPECT_FALSE(GameInterface::DeleteCarryAbility(healer, heal));
    EXPECT_FALSE(GameInterface::DetectCarryAbility(healer, heal));
}

// The ability the engine is processing names its owner and the unit that set it off; with none, no nation
// and no unit.
TEST(AbilityTest, TheOwnerAndActivatorOfTheAbilityBeingProcessed)
{
    sim::World world;
    const int32_t owner = world.addUnit({1, 4, 0, 0});
    const int32_t activator = world.addUnit({1, 2, 0, 0});
    pGroup withActivator(world.addGroup("WithActivator", {activator}));
    pGroup owners(world.addGroup("Owners"));
    // Before any ability is processed there is no nation, and the owner query adds nothing to the
    // group.
    EXPECT_EQ(GameInterface::GetAbilityOBNation(), -1);
    GameInterface::GetAbilityOwnerObject(owners);
    EXPECT_EQ(owners.getUN(), 0);

    world.setProcessedAbility(owner, activator);
    EXPECT_EQ(GameInterface::GetAbilityOBNation(), 4);
    // 1 for a group holding the activator, 0 for Owners, which is still empty here.
    EXPECT_EQ(GameInterface::CheckAbilityActivatorObject(withActivator), 1);
    EXPECT_EQ(GameInterface::CheckAbilityActivatorObject(owners), 0);
    GameInterface::GetAbilityOwnerObject(owners);
    EXPECT_EQ(world.unitSet(owners.id())->units, std::vector<int32_t>{owner});
    pGroup activators(world.addGroup("Activators"));
    GameInterface::GetAbilityActivatorObject(activators);
    EXPECT_EQ(world.unitSet(activators.id())->units, std::vector<int32_t>{activator});
}

TEST(CameraTest, ACameraPlaysStopsAndIsGoneWhenFreed)
{
    sim::World world;
    pCAMERA camera(world.addCamera("Intro"));
    EXPECT_TRUE(camera.Valid());
    EXPECT_FALSE(GameInterface::CAMERA_IsPlaying(camera));
    GameInterface::CAMERA_Play(camera);
    EXPECT_TRUE(GameInterface::CAMERA_IsPlaying(camera));
    GameInterface::CAMERA_Stop(camera);
    EXPECT_FALSE(GameInterface::CAMERA_IsPlaying(camera));
    GameInterface::CAMERA_Play(camera);
    // Freed while playing: the handle turns invalid, it reports not playing, and the Play call
    // after this has no effect.
    GameInterface::CAMERA_Free(camera);
    EXPECT_FALSE(camera.Valid());
    EXPECT_FALSE(GameInterface::CAMERA_IsPlaying(camera)) << "a freed camera plays nothing";
    GameInterface::CAMERA_Play(camera);
    EXPECT_FALSE(GameInterface::CAMERA_IsPlaying(camera));
}

TEST(WeaponTest, OnlyAKnownWeaponIsFired)
{
    sim::World world;
    pWEAPONMOD arrow(world.addWeaponMod("Arrow"));
    // Id 42 was never added, so this handle is invalid and firing it records no shot.
    pWEAPONMOD none(42);
    EXPECT_TRUE(arrow.Valid());
    EXPECT_FALSE(none.Valid());
    GameInterface::CreateNewActiveWeaponMod(arrow, 1, 10, 20, 2, 30, 40);
    GameInterface::CreateNewActiveWeaponMod(none, 1, 10, 20, 2, 30, 40);
    ASSERT_EQ(world.shots.size(), 1u);
    const sim::WeaponShot& shot = world.shots.front();
    // The shot keeps the arguments in the order passed: weapon id, source id, source x and y,
    // destination id, destination x and y.
    EXPECT_EQ(std::vector<int32_t>({shot.weapon, shot.sourceGid, shot.sourceX, shot.sourceY, shot.destinationGid,
                                    shot.destinationX, shot.destinationY}),
              std::vector<int32_t>({arrow.id(), 1, 10, 20, 2, 30, 40}));
}

// A speech lasts its length as the scenario gives it, 3 000 of the clock when it gives none; a stopped
// stream is finished at once. There are four streams, 0 to 3.
TEST(SpeechTest, AStreamPlaysForItsSpeechsLengthOrThreeThousand)
{
    sim::World world;
    // long.ogg lasts 5000 and plain.ogg gets the default 3000. Streams 4 and -1 lie outside 0 to 3
    // and play nothing.
    world.speechLength["long.ogg"] = 5000;
    GameInterface::ogg_Play("long.ogg", 1);
    GameInterface::ogg_Play("plain.ogg", 2);
    GameInterface::ogg_Play("lost.ogg", 4);
    GameInterface::ogg_Play("lost.ogg", -1);
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(0)) << "nothing played on it";
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(4));
    world.Tick(2999);
    EXPECT_FALSE(GameInterface::ogg_StreamFinished(1));
    EXPECT_FALSE(GameInterface::ogg_StreamFinished(2));
    // At 3000, plain.ogg on stream 2 is finished while long.ogg still plays.
    world.Tick(1);
    EXPECT_FALSE(GameInterface::ogg_StreamFinished(1));
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(2));
    world.Tick(1999);
    EXPECT_FALSE(GameInterface::ogg_StreamFinished(1));
    world.Tick(1);
    // 2999 + 1 + 1999 + 1 = 5000, the length given to long.ogg, so stream 1 finishes only now.
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(1));
    GameInterface::ogg_Play("long.ogg", 3);
    // Stopped right after starting, the stream reports finished at once, although its length is
    // 5000.
    GameInterface::ogg_Stop(3);
    EXPECT_TRUE(GameInterface::ogg_StreamFinished(3));
    EXPECT_EQ(GameInterface::dl_getAdditionalDelay(), 500);
}

// The speakers' centre is that of the group's units; a group without units, or no line shown, has none.
TEST(CloudDialogTest, TheSpeakersCentreNeedsUnitsToSpeak)
{
    sim::World world;
    pGroup speakers(world.addGroup("Speakers", {world.addUnit({1, 0, 100, 200}), world.addUnit({1, 0, 300, 400})}));
    pGroup silent(world.addGroup("Silent"));
    pSTR_DIALOG line(world.addDialogLine({speakers.id(), "hello.ogg", 2}));
    int32_t x = -1;
    int32_t y = -1;
    // Silent has no units, so there is no centre; the failed calls leave x and y at their -1.
    EXPECT_FALSE(GameInterface::dl_getCenterOfSPEAKERS(x, y, silent));
    EXPECT_FALSE(GameInterface::dl_getCurrentSpeakerPosition(x, y));
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({-1, -1}));
    GameInterface::dl_ShowCloudDialog(line, speakers);
    EXPECT_TRUE(GameInterface::dl_getCurrentSpeakerPosition(x, y));
    // The centre of (100, 200) and (300, 400) is (200, 300).
    EXPECT_EQ(std::vector<int32_t>({x, y}), std::vector<int32_t>({200, 300}));
    EXPECT_EQ(GameInterface::dl_GetLineCountInCloudDialog(line), 2);
    EXPECT_STREQ(line.get_ogFile(), "hello.ogg");
    // A line whose speech file is empty gives a null file name, not an empty string.
    EXPECT_EQ(pSTR_DIALOG(world.addDialogLine({speakers.id(), "", 1})).get_ogFile(), nullptr) << "a line without speech";
    GameInterface::dl_HideCloudDialog();
    EXPECT_FALSE(GameInterface::dl_getCurrentSpeakerPosition(x, y));
    world.files.insert("hello.ogg");
    EXPECT_TRUE(GameInterface::FilePresent("hello.ogg"));
    // Only names added to world.files are present; an unknown name or null is not.
    EXPECT_FALSE(GameInterface::FilePresent("other.ogg") || GameInterface::FilePresent(nullptr));
}

// Nations 0 to 7 hold resources and living space; a charge a nation cannot pay fails and takes nothing.
TEST(ResourceTest, ANationPaysOnlyWhatItHas)
{
    sim::World world;
    EXPECT_EQ(GameInterface::GetResource(2, 1), 0);
    EXPECT_TRUE(GameInterface::AddRessource(2, 1, 100));
    // A charge of 101 against 100 fails and takes nothing; a charge of exactly 100 succeeds and
    // leaves 0.
    EXPECT_FALSE(GameInterface::AddRessource(2, 1, -101));
    EXPECT_EQ(GameInterface::GetResource(2, 1), 100);
    EXPECT_TRUE(GameInterface::AddRessource(2, 1, -100));
    EXPECT_EQ(GameInterface::GetResource(2, 1), 0);
    // -1 and kNations lie just outside 0 to 7: the add fails and SetAddFarms answers 0.
    for (int32_t nation : {-1, sim::kNations}) {
        EXPECT_FALSE(GameInterface::AddRessource(nation, 1, 5)) << nation;
        EXPECT_EQ(GameInterface::SetAddFarms(nation, 5, true), 0) << nation;
    }
    // true sets and false adds: 10, then 10 + 5 = 15, then set to 4.
    EXPECT_EQ(GameInterface::SetAddFarms(3, 10, true), 1);
    EXPECT_EQ(GameInterface::SetAddFarms(3, 5, false), 1);
    EXPECT_EQ(world.livingSpace[3], 15) << "set, then added to";
    EXPECT_EQ(GameInterface::SetAddFarms(3, 4, true), 1);
    EXPECT_EQ(world.livingSpace[3], 4);
}

// Each "%d" of a template takes the next number of the array; too few numbers build nothing.
TEST(TextTest, ATemplateTakesItsNumbersInOrder)
{
    sim::World world;
    world.texts["tpl"] = "Kill %d of %d";
    pARRAY values = world.newArray();
    world.pushInt(values, 3);
    _str destination("out");
    _str source("tpl");
    _str missing("none");
    _str empty;
    // The template has two places but the array holds one number, so nothing is built and "out"
    // stays absent.
    EXPECT_FALSE(GameInterface::PrepareString(destination, source, values)) << "one number for two places";
    EXPECT_EQ(world.texts.count("out"), 0u);
    world.pushInt(values, 10);
    EXPECT_TRUE(GameInterface::PrepareString(destination, source, values));
    EXPECT_EQ(world.texts["out"], "Kill 3 of 10");
    // An unknown template key fails, as do an empty destination and an empty source.
    EXPECT_FALSE(GameInterface::PrepareString(destination, missing, values));
    EXPECT_FALSE(GameInterface::PrepareString(empty, source, values));
    EXPECT_FALSE(GameInterface::PrepareString(destination, empty, values));
}

// A route is bad while a node on it is blocked; a reset lifts the blocks.
TEST(RouteTest, ARouteIsBadWhileANodeOnItIsBlocked)
{
    sim::World world;
    const int32_t open = world.addNode(0, 0, 10);
    const int32_t blocked = world.addNode(100, 0, 10);
    world.node(blocked)->bad = true;
    pARRAY route = world.newArray();
    world.pushNode(route, open);
    world.pushNode(route, blocked);
    // The route holds the blocked node, so it is bad. With true it is also reported bad, and the
    // block is lifted, so the next check is false.
    EXPECT_TRUE(GameInterface::MarkBadNode(route, 0, 0, false));
    EXPECT_TRUE(GameInterface::MarkBadNode(route, 0, 0, true)) << "bad as asked, and lifted";
    EXPECT_FALSE(GameInterface::MarkBadNode(route, 0, 0, false));
    world.node(blocked)->bad = true;
    pARRAY blockedFirst = world.newArray();
    world.pushNode(blockedFirst, blocked);
    world.pushNode(blockedFirst, open);
    // The block is set again and the blocked node put first, so a check that skipped the first
    // node would miss it.
    EXPECT_TRUE(GameInterface::MarkBadNode(blockedFirst, 0, 0, false)) << "its first node counts too";
    EXPECT_EQ(world.unexpected, std::vector<std::string>{});
}

// Units made on a script's behalf: at most 1 000 at once, for nations 0 to 7, spread on a circle of half the
// radius asked (one alone on the point); a formation of t is a square of 3 + t a side, t from 0 to 7.
TEST(CreatedUnitsTest, CountsNationsAndFormationSizesTheEngineAccepts)
{
    sim::World world;
    pUnitType type(4);
    pUnitsList made;
    // A count of 0, a count of 1001 and nation kNations each make no unit.
    for (const auto& [count, nation] : std::vector<std::pair<int32_t, uint8_t>>{{0, 0}, {1001, 0}, {2, sim::kNations}})
        GameInterface::CreateRandomUnits(count, 0, 0, 100, nation, type, made, 0, false, DIR_EAST);
    EXPECT_EQ(made.Count(), 0);
    GameInterface::CreateRandomUnits(1000, 0, 0, 100, 0, type, made, 0, false, DIR_EAST);
    EXPECT_EQ(made.Count(), 1000) << "the most at once";
    made.Clear();
    GameInterface::CreateRandomUnits(1, 70, 80, 400, 1, type, made, 0, false, DIR_EAST);
    ASSERT_EQ(made.Count(), 1);
    // A single unit is placed on the point itself, (70, 80).
    EXPECT_EQ(std::vector<int32_t>({world.unit(made[0].id())->x, world.unit(made[0].id())->y}), std::vector<int32_t>({70, 80}));
    made.Clear();
    GameInterface::CreateRandomUnits(4, 1000, 1000, 400, 1, type, made, 0, false, DIR_EAST);
    ASSERT_EQ(made.Count(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const sim::Unit& unit = *world.unit(made[i].id());
        // Each of the four units lies 200 from (1000, 1000), half the radius 400, within 1.
        EXPECT_NEAR(GameInterface::NORMA(unit.x, 1000, unit.y, 1000), 200, 1) << i;
        EXPECT_EQ(unit.nation, 1);
    }

    // The size is (3 + t) squared with t held to 0 to 7: -5 counts as 0, giving 9; 2 gives 25; 20
    // counts as 7, giving 100.
    for (const auto& [formationType, size] : std::vector<std::pair<int32_t, int32_t>>{{-5, 9}, {2, 25}, {20, 100}}) {
        pGroup formation;
        ASSERT_TRUE(GameInterface::CreateFormation(formation, 0, 0, 2, type, formationType, false, DIR_EAST));
        EXPECT_EQ(formation.getUN(), size) << formationType;
    }
    pGroup refused;
    // Nation kNations is refused, and the group stays invalid.
    EXPECT_FALSE(GameInterface::CreateFormation(refused, 0, 0, sim::kNations, type, 0, false, DIR_EAST));
    EXPECT_FALSE(refused.Valid());
    EXPECT_EQ(std::vector<int32_t>({GameInterface::GetNationMask(-1), GameInterface::GetNationMask(sim::kNations)}),
              std::vector<int32_t>({0, 0}))
        << "no bit for a nation outside 0 to 7";
}

// Declarations name a script function and then its parameters; parameters of a name never declared go
// nowhere, and clearing the list starts it afresh.
TEST(DeclarationTest, ParametersGoToTheLastDeclarationOfTheirFunction)
{
    sim::World world;
    // Guard is declared twice with a null between them; the null adds nothing, and both Guard
    // entries are kept.
    GameInterface::AddFunctionToDeclarationList("Guard");
    GameInterface::AddFunctionToDeclarationList(nullptr);
    GameInterface::AddFunctionToDeclarationList("Guard");
    // Only the second Guard entry, the last one, gets this parameter; the Patrol and null-function
    // parameters are dropped.
    GameInterface::AddParamsToFunctionInList("Guard", "INT", "iRadius");
    GameInterface::AddParamsToFunctionInList("Patrol", "INT", "iWait");
    GameInterface::AddParamsToFunctionInList(nullptr, "INT", "iWait");
    GameInterface::AddParamsToFunctionInList("Guard", nullptr, nullptr);
    const auto& declared = world.declarations();
    ASSERT_EQ(declared.size(), 2u);
    EXPECT_TRUE(declared[0].params.empty());
    ASSERT_EQ(declared[1].params.size(), 2u);
    EXPECT_EQ(declared[1].params[0].type + " " + declared[1].params[0].name, "INT iRadius");
    EXPECT_EQ(declared[1].params[1].type + declared[1].params[1].name, "");
    // Clearing removes every declaration, so the list starts afresh.
    GameInterface::dllfnClearList();
    EXPECT_TRUE(world.declarations().empty());
}

}  // namespace
