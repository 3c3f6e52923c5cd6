/*
 * Searches this table, then each base table in turn, so a subclass's entry hides a base's entry of
 * the same name.
 */
#include "platform/foundation/SelectorTable.h"

const SelectorTable::Method* SelectorTable::find(std::string_view name) const {
    for (const SelectorTable* table = this; table != nullptr; table = table->base_) {
        auto found = table->methods_.find(std::string(name));
        if (found != table->methods_.end()) {
            return &found->second;
        }
    }
    return nullptr;
}
