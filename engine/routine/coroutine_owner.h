#pragma once
// Which Object a coroutine belongs to. A member coroutine's promise is constructed with the
// object first (then the arguments), so a coroutine that is a member of an Object, or whose
// first parameter is an Object reference, belongs to that object: once it is gone, the
// coroutine's `this` (or that reference) would dangle, so the coroutine must never resume.

#include <concepts>
#include <type_traits>

#include "engine/core/object.h"

namespace engine::detail {

// A lambda's closure is still incomplete inside its own body, so completeness is asked first.
template <typename Self>
concept CoroutineOwner = requires { sizeof(std::remove_cvref_t<Self>); } &&
                         std::derived_from<std::remove_cvref_t<Self>, Object>;

}  // namespace engine::detail
