#pragma once

#include <utility>

// A flag that is raised for the life of a scope. Scopes nest: the flag stays
// raised until the outermost one ends, so fill routines that call each other
// restore nothing by hand, and an early return cannot leave it raised.
//
//     const auto loading = m.FormsLoading.raise();
class ScopedFlag
{
public:
    class [[nodiscard]] Scope
    {
    public:
        explicit Scope(ScopedFlag &flag) : m_flag(&flag) { ++flag.m_depth; }
        Scope(Scope &&other) noexcept : m_flag(std::exchange(other.m_flag, nullptr)) {}
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
        Scope &operator=(Scope &&) = delete;
        ~Scope()
        {
            if (m_flag)
                --m_flag->m_depth;
        }

    private:
        ScopedFlag *m_flag;
    };

    ScopedFlag() = default;
    ScopedFlag(const ScopedFlag &) = delete;
    ScopedFlag &operator=(const ScopedFlag &) = delete;

    Scope raise() { return Scope(*this); }
    bool isRaised() const { return m_depth > 0; }
    explicit operator bool() const { return isRaised(); }

private:
    int m_depth = 0;
};
