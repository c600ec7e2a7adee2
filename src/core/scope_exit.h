// Runs a function when its scope is left, however that happens: `const ScopeExit restore([&] { ... });`.
#pragma once

template <class Function> class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Function function) : function_(function) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() { function_(); }

private:
    Function function_;
};
