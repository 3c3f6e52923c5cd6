/*
 * Names why the exception being handled was thrown, by rethrowing it into catches ordered from
 * most to least specific.
 */
#include "Core/Conversion/ThrownReason.h"

#include <exception>
#include <new>

namespace zkv {

std::string thrownReason() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return "there was not enough memory";
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
        return "it failed";
    }
}

} // namespace zkv
