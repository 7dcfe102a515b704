/*
 * Converts restore triggers to their text names and back: trigger_named tries each listed trigger
 * through trigger_name, so both follow one table.
 */
#include "safefile/point_keeper.h"

namespace vandralis {

std::string_view trigger_name(RestoreTrigger trigger)
{
    switch (trigger) {
    case RestoreTrigger::Save: return "save";
    case RestoreTrigger::Set: return "set";
    case RestoreTrigger::Restore: return "restore";
    case RestoreTrigger::Convert: return "convert";
    case RestoreTrigger::Recovered: return "recovered";
    case RestoreTrigger::Copy: return "copy";
    case RestoreTrigger::Swap: return "swap";
    case RestoreTrigger::Delete: return "delete";
    }
    // Reached only for a value outside the enumerators, giving empty text.
    return "";
}

std::optional<RestoreTrigger> trigger_named(std::string_view name)
{
    for (const RestoreTrigger t :
         {RestoreTrigger::Save, RestoreTrigger::Set, RestoreTrigger::Restore,
          RestoreTrigger::Convert, RestoreTrigger::Recovered, RestoreTrigger::Copy,
          RestoreTrigger::Swap, RestoreTrigger::Delete})
        if (trigger_name(t) == name)
            return t;
    // Every listed trigger has a non-empty name, so "" and unknown names like "Save" end here.
    return std::nullopt;
}

}  // namespace vandralis
