// A borrowed callable: lets a plain function take a lambda with captures, without allocating.
#pragma once

#include <cstddef>
#include <type_traits>

template <class Signature> class FunctionRef;

// Refers to the callable it was made from, so use it as a parameter only. May be empty.
template <class Result, class... Args> class FunctionRef<Result(Args...)> {
public:
    FunctionRef() = default;
    FunctionRef(std::nullptr_t) {}
    FunctionRef(Result (*function)(Args...)) : function_(function) {}

    template <class Callable>
    requires(std::is_class_v<Callable>&& std::is_invocable_r_v<Result, const Callable&, Args...>)
        FunctionRef(const Callable& callable)
        : object_(&callable), call_object_([](const void* object, Args... args) -> Result {
              return (*static_cast<const Callable*>(object))(args...);
          }) {}

    explicit operator bool() const { return function_ || object_; }
    Result operator()(Args... args) const { return function_ ? function_(args...) : call_object_(object_, args...); }

private:
    Result (*function_)(Args...) = nullptr;
    const void* object_ = nullptr;
    Result (*call_object_)(const void*, Args...) = nullptr;
};
