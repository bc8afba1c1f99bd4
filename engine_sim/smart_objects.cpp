// Smart objects: kinds bound to state-machine functions, message delivery, state changes and time.
#include <algorithm>
#include <chrono>

#include "engine_sim/world.h"

namespace sim {

namespace {
// State changes that keep requesting further changes are cut after this many in a row.
constexpr int kMaxChangesInRow = 1000;
}  // namespace

// Measures an outermost call into the plug-in; nested ones are inside its time already.
class World::PluginTimer {
public:
    explicit PluginTimer(World& world) : m_world(world), m_outermost(!world.inCall())
    {
        if (m_outermost)
            m_start = std::chrono::steady_clock::now();
    }
    ~PluginTimer()
    {
        if (m_outermost)
            m_world.m_pluginNanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start)
                    .count();
    }
    PluginTimer(const PluginTimer&) = delete;
    PluginTimer& operator=(const PluginTimer&) = delete;

private:
    World& m_world;
    bool m_outermost;
    std::chrono::steady_clock::time_point m_start;
};

void World::bindScriptFunction(const std::string& name, ScriptFunction function)
{
    m_scriptFunctions[name] = function;
}

void World::bindKind(const std::string& kind, StateMachineFunction function)
{
    m_kinds[kind] = function;
}

int32_t World::call(const std::string& name, pParamList* list)
{
    auto found = m_scriptFunctions.find(name);
    if (found == m_scriptFunctions.end())
        return -1;
    const Entry entry(*this);
    const PluginTimer timer(*this);
    enterCall();
    beginHandling(name);
    const int32_t result = found->second(list);
    endHandling();
    // A change of state a script call requested takes effect when the call returns, before what the call
    // left behind is reclaimed: the smart objects it leaves may still receive their "MSG_EXIT".
    if (m_callDepth == 1 && m_deliveryDepth == 0)
        applyStateChanges();
    leaveCall();
    return result;
}

// What the plug-in did so far belongs to what it was handling: a tool following it hears of that
// before another handling begins within, and as each ends.
void World::beginHandling(const std::string& what)
{
    if (!m_handling.empty() && onHandling)
        onHandling(m_handling.back());
    m_handling.push_back(what);
}

void World::endHandling()
{
    if (onHandling)
        onHandling(m_handling.back());
    m_handling.pop_back();
}

int32_t World::createSmartObject(const std::string& kind)
{
    auto created = std::make_unique<SmartObject>();
    created->kind = kind;
    created->params = createList(false);
    const int32_t id = m_smartObjects.add(std::move(created));
    smartObject(id)->name = kind + "_" + std::to_string(id);
    return id;
}

int32_t World::send(int32_t smartObject, const std::string& message, int32_t params, int32_t sender)
{
    SmartObject* receiver = this->smartObject(smartObject);
    if (!receiver)
        return 0;
    auto machine = m_kinds.find(receiver->kind);
    if (machine == m_kinds.end())
        return 0;
    const Entry entry(*this);
    const PluginTimer timer(*this);
    enterCall();
    ++m_deliveryDepth;
    pSMARTOBJECT handle(smartObject);
    _str state(receiver->state.c_str());
    const std::string call = receiver->kind + " " + receiver->state + " " + message;
    pMSG delivered(createMessage(message, params, sender));
    beginHandling(message);
    const int32_t result = machine->second(handle, state, delivered);
    endHandling();
    if (result != 1)
        unhandled.push_back(call + " -> " + std::to_string(result));
    if (--m_deliveryDepth == 0)
        applyStateChanges();
    leaveCall();
    return result;
}

void World::sendLater(int32_t smartObject, const std::string& message, int32_t delay, int32_t sender)
{
    m_delayed.push_back({int64_t{m_clock} + std::max(delay, 0), ++m_sequence, smartObject, sender, message});
}

void World::requestState(int32_t smartObject, const char* state)
{
    if (SmartObject* target = this->smartObject(smartObject)) {
        target->requested = state ? state : "";
        target->requestedIn = m_handling.empty() ? std::string() : m_handling.back();
        target->changeRequested = true;
    }
}

void World::confirmState(int32_t smartObject, bool confirm)
{
    SmartObject* target = this->smartObject(smartObject);
    if (!target)
        return;
    target->changeConfirmed = confirm && target->changeRequested;
    if (target->changeConfirmed)
        m_pendingChanges.insert(smartObject);
    if (!confirm)
        target->changeRequested = false;
}

void World::applyStateChanges()
{
    if (m_applyingChanges)
        return;
    m_applyingChanges = true;
    for (int change = 0; change < kMaxChangesInRow; ++change) {
        const int32_t pending = nextPendingChange();
        if (pending < 0)
            break;
        smartObject(pending)->changeConfirmed = false;
        send(pending, "MSG_EXIT");
        // A request made while leaving the state replaces the one being carried out.
        SmartObject* changing = smartObject(pending);
        if (!changing)
            continue;
        changeState(pending, *changing, changing->requested, changing->requestedIn);
        changing->changeConfirmed = false;
        changing->changeRequested = false;
        send(pending, "MSG_ENTER");
    }
    m_applyingChanges = false;
}

// Setting the state it is in changes nothing: no change is noted.
void World::setState(int32_t smartObject, const char* state)
{
    SmartObject* target = this->smartObject(smartObject);
    const std::string to = state ? state : "";
    if (target && target->state != to)
        changeState(smartObject, *target, to, m_handling.empty() ? std::string() : m_handling.back());
}

void World::changeState(int32_t id, SmartObject& changing, const std::string& to, const std::string& cause)
{
    stateChanges.push_back({m_clock, id, changing.kind, changing.group, changing.state, to, cause});
    changing.state = to;
}

// The first smart object, by id, with a confirmed change; entries whose change was withdrawn or whose
// object is gone are dropped on the way.
int32_t World::nextPendingChange()
{
    while (!m_pendingChanges.empty()) {
        const int32_t id = *m_pendingChanges.begin();
        const SmartObject* candidate = smartObject(id);
        if (candidate && candidate->changeConfirmed)
            return id;
        m_pendingChanges.erase(m_pendingChanges.begin());
    }
    return -1;
}

void World::attach(SmartObject& smartObject, int32_t group)
{
    smartObject.group = group;
    smartObject.attachedAt = ++m_sequence;
}

bool World::releaseGroup(int32_t group)
{
    bool released = false;
    m_smartObjects.forEach([&](int32_t id, SmartObject& candidate) {
        if (group >= 0 && candidate.group == group) {
            candidate.group = -1;
            m_released.push_back(id);
            released = true;
        }
    });
    return released;
}

// A released smart object is only judged when the outermost call returns: a machine that releases its
// own group on the way (the multi-zone supervisor calling another binder) takes it back before then.
void World::reclaimReleased()
{
    std::vector<int32_t> released;
    released.swap(m_released);
    for (int32_t id : released) {
        const SmartObject* candidate = smartObject(id);
        if (!candidate || candidate->group >= 0)
            continue;
        removeList(candidate->params);
        m_smartObjects.remove(id);
    }
}

bool World::runsKind(int32_t group, const std::string& kind) const
{
    bool running = false;
    m_smartObjects.forEach([&](int32_t, const SmartObject& candidate) {
        running = running || (group >= 0 && candidate.group == group && candidate.kind == kind);
    });
    return running;
}

int32_t World::findSmartObjectByKind(const std::string& kind) const
{
    int32_t found = -1;
    m_smartObjects.forEach([&](int32_t id, const SmartObject& candidate) {
        if (found < 0 && candidate.kind == kind)
            found = id;
    });
    return found;
}

int32_t World::findSmartObjectByName(const std::string& name) const
{
    // An instance name first; otherwise the smart object that last took the group of that name.
    int32_t found = -1;
    m_smartObjects.forEach([&](int32_t id, const SmartObject& candidate) {
        if (found < 0 && candidate.name == name)
            found = id;
    });
    if (found >= 0 || findsByInstanceNameOnly)
        return found;
    int64_t latest = -1;
    m_smartObjects.forEach([&](int32_t id, const SmartObject& candidate) {
        const UnitSet* attached = group(candidate.group);
        if (attached && attached->name == name && candidate.attachedAt > latest) {
            latest = candidate.attachedAt;
            found = id;
        }
    });
    return found;
}

void World::deliverDue()
{
    std::vector<Delayed> due;
    auto firstLater = std::stable_partition(m_delayed.begin(), m_delayed.end(),
                                            [&](const Delayed& waiting) { return waiting.due <= m_clock; });
    due.assign(std::make_move_iterator(m_delayed.begin()), std::make_move_iterator(firstLater));
    m_delayed.erase(m_delayed.begin(), firstLater);
    std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (const Delayed& message : due)
        send(message.receiver, message.message, -1, message.sender);
}

void World::Tick(int32_t length)
{
    const Entry entry(*this);
    reclaimReleased();  // what the engine side released outside any call
    m_clock += length;
    // While the game is paused (a conversation may pause it) the world stands still; time, messages and
    // the machines' updates go on.
    if (!gamePaused) {
        if (unitsMove)
            stepUnits();
        stepProduction();
    }
    deliverDue();
    // The live list, walked by position: a smart object made during the pass (a binder called by a
    // machine) gets its update in this pass, and one reclaimed before its turn is skipped.
    for (int32_t id = 0; id < m_smartObjects.end(); ++id)
        send(id, "MSG_UPDATE");
}

}  // namespace sim
