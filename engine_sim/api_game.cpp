// The engine's services to plug-ins: declarations, smart objects, messages, nations and arithmetic.
#include <algorithm>
#include <cmath>

#include "engine_sim/api_support.h"

using sim::record;
using sim::world;

namespace {

sim::DeclaredFunction* declaredFunction(const char* name)
{
    if (!world() || !name)
        return nullptr;
    auto& declared = world()->declarations();
    // The search runs from the back, so when a name is declared twice, the later declaration
    // receives the parameters.
    for (auto it = declared.rbegin(); it != declared.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

}  // namespace

// --- Declarations

void GameInterface::dllfnClearList()
{
    record("dllfnClearList");
    if (world())
        world()->declarations().clear();
}

void GameInterface::AddFunctionToDeclarationList(const char* function)
{
    record("AddFunctionToDeclarationList", function);
    // Each call appends a new entry with no parameters, even for a name that is already declared.
    if (world() && function)
        world()->declarations().push_back({function, {}});
}

void GameInterface::AddParamsToFunctionInList(const char* function, const char* typeWord, const char* name)
{
    record("AddParamsToFunctionInList", function, typeWord, name);
    // Parameters for an undeclared name are dropped without a sign. Null type words and names are
    // kept as empty strings.
    if (sim::DeclaredFunction* declared = declaredFunction(function))
        declared->params.push_back({typeWord ? typeWord : "", name ? name : ""});
}

// --- Smart objects and messages

pSMARTOBJECT GameInterface::GET_SO(const char* kind)
{
    record("GET_SO", kind);
    // Only a kind the world knows gets a new smart object; anything else returns a default-made
    // handle.
    if (!world() || !kind || !world()->hasKind(kind))
        return pSMARTOBJECT();
    return pSMARTOBJECT(world()->createSmartObject(kind));
}

pSMARTOBJECT GameInterface::FindSO(const char* kind)
{
    record("FindSO", kind);
    // Without a world or a kind, the handle gets -1.
    return pSMARTOBJECT(world() && kind ? world()->findSmartObjectByKind(kind) : -1);
}

pSMARTOBJECT GameInterface::FindSObyName(const char* name)
{
    record("FindSObyName", name);
    return pSMARTOBJECT(world() && name ? world()->findSmartObjectByName(name) : -1);
}

bool GameInterface::CheckObjectFSM(const char* groupName, const char* kind)
{
    record("CheckObjectFSM", groupName, kind);
    // The group is found by its name, then asked whether it runs the kind.
    return world() && groupName && kind && world()->runsKind(world()->groupByName(groupName), kind);
}

bool GameInterface::FreeSO_pVAR(pGroup& group)
{
    record("FreeSO_pVAR", group);
    return world() && group.Valid() && world()->releaseGroup(group.id());
}

void GameInterface::SendMSG(const char* message, pSMARTOBJECT& sender, pSMARTOBJECT& receiver)
{
    record("SendMSG", message, sender, receiver);
    // The message goes out at once. The timed form below hands its delay to sendLater instead.
    if (world() && message)
        world()->send(receiver.id(), message, -1, sender.id());
}

void GameInterface::SendMSG(const char* message, int32_t delay, pSMARTOBJECT& sender, pSMARTOBJECT& receiver)
{
    record("SendMSG", message, delay, sender, receiver);
    if (world() && message)
        world()->sendLater(receiver.id(), message, delay, sender.id());
}

// --- Nations, arithmetic and chance

int32_t GameInterface::GetNationMask(int32_t nation)
{
    // Nation 3 gives 8; a nation outside 0 to kNations - 1 gives 0.
    return nation >= 0 && nation < sim::kNations ? 1 << nation : 0;
}

int32_t GameInterface::random(int32_t n)
{
    // Without a world nothing is drawn and the answer is 0. The draw is taken before the call is
    // journalled.
    const int32_t drawn = world() ? world()->random.below(n) : 0;
    record("random", n);
    return drawn;
}

int32_t GameInterface::random(int32_t low, int32_t high)
{
    // Without a world the answer is low.
    const int32_t drawn = world() ? world()->random.between(low, high) : low;
    record("random", low, high);
    return drawn;
}

int32_t GameInterface::NORMA(int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    // Points at the far ends of the map are further apart than an int32 holds: such a distance is the largest.
    const double dx = static_cast<double>(x1) - x2;
    // The arguments pair x1 with x2 and y1 with y2, so NORMA(0, 3, 0, 4) is 5.
    const double dy = static_cast<double>(y1) - y2;
    // saturate truncates the root towards zero, so a distance of 4.9 comes back as 4.
    return int_range::saturate(std::sqrt(dx * dx + dy * dy));
}

float GameInterface::DOT(iVector2D& a, iVector2D& b)
{
    // Each product fits 64 bits but their sum may not (every component at the lowest value).
    const auto product = [](int32_t u, int32_t v) { return static_cast<double>(int64_t{u} * v); };
    // The products are summed as doubles and returned as a float: a = (3, 4) with b = (5, 6) gives
    // 39. Very large sums lose their low digits in the float.
    return static_cast<float>(product(a.x, b.x) + product(a.y, b.y));
}

int32_t GameInterface::GetGlobalTime()
{
    return world() ? world()->now() : 0;
}

// --- Game state

int32_t GameInterface::GetNKilled(int32_t nation, pUnitType& type)
{
    record("GetNKilled", nation, type);
    // Kills are counted by nation and by the type's number.
    return world() ? world()->kills(nation, type.GetType()) : 0;
}

bool GameInterface::GetInsideDialogState()
{
    record("GetInsideDialogState");
    return world() && world()->insideDialogState();
}

bool GameInterface::GetTankMode()
{
    record("GetTankMode");
    return world() && world()->tankMode();
}

void GameInterface::SetInsideDialogState(bool state)
{
    record("SetInsideDialogState", state);
    if (world())
        world()->setInsideDialogState(state);
}

void GameInterface::SwithTankMode()
{
    record("SwithTankMode");
    if (world())
        world()->toggleTankMode();
}

int32_t GameInterface::SetAddFarms(int32_t nation, int32_t livingSpace, bool set)
{
    record("SetAddFarms", nation, livingSpace, set);
    if (!world() || nation < 0 || nation >= sim::kNations)
        return 0;
    int32_t& space = world()->livingSpace[nation];
    // With set, the space is replaced; otherwise it grows with clamping, so 10 plus 5 gives 15.
    // The answer is 1 on success and 0 for a nation out of range.
    space = set ? livingSpace : int_range::widen(space, livingSpace);
    return 1;
}

void GameInterface::AlertOnMap(int32_t x, int32_t y, int32_t duration, int32_t nation)
{
    record("AlertOnMap", x, y, duration, nation);
    // Each call adds a new alert; earlier alerts at the same place are kept.
    if (world())
        world()->alerts.push_back({x, y, duration, nation});
}

// --- Units made on a script's behalf

namespace {

// No script may make more units than this at once.
constexpr int32_t kMostCreated = 1000;

bool creatable(int32_t count, uint8_t nation)
{
    // nation is unsigned, so only its upper bound needs a check. Counts of 0 or below are refused.
    return world() && count > 0 && count <= kMostCreated && nation < sim::kNations;
}

}  // namespace

void GameInterface::CreateRandomUnits(int32_t count, int32_t x, int32_t y, int32_t r, uint8_t nation, pUnitType& type,
                                      pUnitsList& created, int32_t formation, bool a, directions_list dir)
{
    record("CreateRandomUnits", count, x, y, r, nation, type, created, formation, a, dir);
    sim::UnitSet* list = world() ? world()->unitSet(created.id()) : nullptr;
    if (!list || !creatable(count, nation))
        return;
    // The units spread within half of r, so r = 400 scatters them within 200. Formation, flag and
    // direction are only journalled.
    for (int32_t gid : world()->createUnits(count, x, y, r / 2, nation, type.GetType()))
        world()->addToSet(*list, gid);
}

// A formation of type t is a square of (3 + t) by (3 + t) units (t from 0 to 7), centred on the point.
bool GameInterface::CreateFormation(pGroup& group, int32_t x, int32_t y, uint8_t nation, pUnitType& type,
                                    int32_t formationType, bool a, directions_list dir)
{
    record("CreateFormation", group, x, y, nation, type, formationType, a, dir);
    // formationType is clamped: -5 gives a 3 by 3 square of 9 units and 20 a 10 by 10 square of
    // 100, so the count never exceeds kMostCreated.
    const int32_t side = 3 + std::clamp(formationType, 0, 7);
    if (!creatable(side * side, nation))
        return false;
    constexpr int32_t kSpacing = 40;
    std::vector<int32_t> units;
    // Offsets start at -side/2 spacings. Side 3 gives -40, 0 and 40; side 4 gives -80, -40, 0 and
    // 40.
    for (int32_t row = 0; row < side; ++row)
        for (int32_t column = 0; column < side; ++column)
            units.push_back(world()->addUnit({type.GetType(), nation,
                                              int_range::widen(x, (column - side / 2) * kSpacing),
                                              int_range::widen(y, (row - side / 2) * kSpacing)}));
    // The handle is overwritten with a new unnamed group. The group it named before is left as it
    // was.
    group = pGroup(world()->addGroup("", units));
    return true;
}

void GameInterface::AddTomahawksAttackers(pGroup& group, uint8_t nation, bool a, int32_t b, int32_t c, int32_t d)
{
    record("AddTomahawksAttackers", group, nation, a, b, c, d);
    const sim::UnitSet* set = world() ? world()->group(group.id()) : nullptr;
    if (!set)
        return;
    // The attack force records the nation with the group's members. Each member that still exists
    // is then marked as marching.
    world()->attackForces.push_back({nation, set->units});
    for (int32_t gid : set->units)
        if (sim::Unit* unit = world()->unit(gid))
            unit->marching = true;
}

// --- Texts

void GameInterface::PrintConsoleMessage2(const char* text, int32_t time)
{
    record("PrintConsoleMessage2", text, time);
    // Hints accumulate, and a null text is stored as an empty one.
    if (world())
        world()->hints.push_back({text ? text : "", time});
}

// Builds a text from a template: each "%d" takes the next integer of the array, in order.
bool GameInterface::PrepareString(_str& destinationId, _str& sourceId, pARRAY& values)
{
    record("PrepareString", destinationId, sourceId, values);
    if (!world() || !destinationId.pchar() || !sourceId.pchar())
        return false;
    // The template is one of the world's named texts. On any failure the destination text is left
    // untouched.
    auto source = world()->texts.find(sourceId.pchar());
    if (source == world()->texts.end())
        return false;
    std::string built;
    int32_t next = 0;
    const std::string& pattern = source->second;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The template "Wave %d of %d" with values [2, 5] gives "Wave 2 of 5". A lone "%" is
        // copied as it is, and spare values are ignored.
        if (pattern.compare(i, 2, "%d") != 0) {
            built += pattern[i];
            continue;
        }
        // Too few values fail the whole call rather than leave a placeholder in the text.
        if (next >= values.getSIZE())
            return false;
        built += std::to_string(values.getINT(next++));
        // Skips the "d" of the placeholder just replaced.
        ++i;
    }
    world()->texts[destinationId.pchar()] = built;
    return true;
}

// A route is bad while one of its nodes is blocked; with `reset` the blocks are lifted.
bool GameInterface::MarkBadNode(pARRAY& route, int32_t lockType, int32_t nation, bool reset)
{
    record("MarkBadNode", route, lockType, nation, reset);
    bool bad = false;
    // The loop runs to the end even after it finds a bad node, so reset clears every node of the
    // route. Unknown nodes are skipped, and lockType and nation are only journalled.
    for (int32_t i = 0; i < route.getSIZE(); ++i) {
        sim::Node* node = world()->node(route.getNODE(i).id());
        bad = bad || (node && node->bad);
        if (node && reset)
            node->bad = false;
    }
    return bad;
}
