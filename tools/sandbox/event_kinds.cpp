/*
 * Answers, for an event kind, the names of the fields a run may record for it, from one fixed
 * table. An unknown kind gets nullptr, so a caller can tell a kind no run records from a kind such
 * as "pause" whose list is empty.
 */
#include <map>

#include "tools/sandbox/event.h"

namespace sandbox {

const std::vector<std::string>* eventFields(const std::string& kind)
{
    // A function-local static is built once, at the first call (initialisation that C++11 makes
    // thread-safe), and is never changed afterwards. The pointers handed out therefore stay valid
    // for the life of the program. The order of each list is the order in which that kind's fields
    // are written.
    static const std::map<std::string, std::vector<std::string>> kinds = {
        {"machine", {"machine", "kind", "group", "state"}},
        {"state", {"machine", "kind", "group", "from", "to", "cause", "x", "y"}},
        {"machine_gone", {"machine", "kind", "group"}},
        {"unit", {"unit", "group", "nation", "type", "x", "y"}},
        {"nation", {"unit", "from", "to"}},
        {"mask", {"unit", "mask"}},
        {"group_mask", {"group", "mask"}},
        {"resource", {"nation", "kind", "amount"}},
        {"node", {"node", "x", "y", "r"}},
        {"variable", {"name", "value", "cause"}},
        {"machine_variable", {"machine", "kind", "group", "name", "value", "cause"}},
        {"line", {"conversation", "number", "speakers", "speech"}},
        {"clouds_hidden", {}},
        {"speech", {"file"}},
        {"scroll", {"x", "y", "speed"}},
        {"ability", {"ability", "group", "target", "x", "y"}},
        {"shot", {"weapon", "from", "from_x", "from_y", "to", "to_x", "to_y"}},
        {"death", {"unit", "nation", "type", "x", "y"}},
        {"erased", {"unit", "nation"}},
        {"fight", {"nation", "blows", "x", "y"}},
        {"order", {"group", "order", "args"}},
        {"message", {"name", "count"}},
        {"hint", {"text", "for"}},
        {"alert", {"nation", "x", "y", "for"}},
        {"attack_force", {"nation", "units"}},
        {"unhandled", {"delivery"}},
        {"unexpected", {"call"}},
        {"pause", {}},
        {"resume", {}},
        {"area", {"area", "holder"}},
        {"call", {"function", "group", "params", "result"}},
        {"world", {"action", "subject", "message", "answer", "wrote"}},
        {"snapshot", {"group", "living", "hp", "x", "y"}},
        {"end", {"reason"}},
    };
    const auto found = kinds.find(kind);
    return found == kinds.end() ? nullptr : &found->second;
}

}  // namespace sandbox
