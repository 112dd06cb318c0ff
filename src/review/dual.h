/*
 * Forward-mode automatic differentiation over N parameters. Each Dual holds a value v and its
 * partials d, and every operator applies the chain rule to both. A parameter is seeded with
 * variable(), which sets its own partial to 1, while constants convert implicitly with all
 * partials 0. After a computation, d[i] of the result is its derivative by parameter i.
 */
#pragma once

#include <array>
#include <cmath>

// A value with its derivatives by the N fitted parameters (forward-mode differentiation).
// The memory model is a short chain per review, so carrying N partials along is cheaper and
// far simpler than a tape.
namespace Fsrs {

template <int N> struct Dual
{
    double v = 0;
    std::array<double, N> d{};

    Dual() = default;
    Dual(double value) // implicit: constants mix freely with parameters
        : v(value)
    {
    }
    // Example: variable(2.0, 3) has v 2 and only d[3] = 1. Multiplied by itself it gives v 4 and
    // d[3] 4, the slope of x² at 2.
    static Dual variable(double value, int index)
    {
        Dual x(value);
        x.d[index] = 1.0;
        return x;
    }

    // This is a friend found by argument lookup, so generic code such as the fit's walkItem can
    // write value(r) for a Dual.
    friend double value(const Dual &x) { return x.v; }

    friend Dual operator-(const Dual &a)
    {
        Dual r(-a.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = -a.d[i];
        return r;
    }
    friend Dual operator+(const Dual &a, const Dual &b)
    {
        Dual r(a.v + b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] + b.d[i];
        return r;
    }
    friend Dual operator-(const Dual &a, const Dual &b)
    {
        Dual r(a.v - b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] - b.d[i];
        return r;
    }
    friend Dual operator*(const Dual &a, const Dual &b)
    {
        Dual r(a.v * b.v);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] * b.v + a.v * b.d[i];
        return r;
    }
    friend Dual operator/(const Dual &a, const Dual &b)
    {
        Dual r(a.v / b.v);
        const double inv = 1.0 / b.v;
        // This is the quotient rule as (a' − (a/b)·b')/b. It reuses the quotient r.v, so the loop
        // needs no second division.
        for (int i = 0; i < N; ++i)
            r.d[i] = (a.d[i] - r.v * b.d[i]) * inv;
        return r;
    }
    friend Dual operator+(const Dual &a, double b)
    {
        // Adding a constant leaves every partial unchanged.
        Dual r = a;
        r.v += b;
        return r;
    }
    friend Dual operator+(double a, const Dual &b) { return b + a; }
    friend Dual operator-(const Dual &a, double b) { return a + (-b); }
    friend Dual operator-(double a, const Dual &b)
    {
        Dual r = -b;
        r.v += a;
        return r;
    }
    friend Dual operator*(const Dual &a, double b)
    {
        Dual r(a.v * b);
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] * b;
        return r;
    }
    friend Dual operator*(double a, const Dual &b) { return b * a; }
    friend Dual operator/(const Dual &a, double b) { return a * (1.0 / b); }

    friend Dual exp(const Dual &a)
    {
        // Since d(e^a) = e^a·a', the freshly computed r.v serves as the factor.
        Dual r(std::exp(a.v));
        for (int i = 0; i < N; ++i)
            r.d[i] = r.v * a.d[i];
        return r;
    }
    friend Dual log(const Dual &a)
    {
        Dual r(std::log(a.v));
        // At a.v = 0 the value becomes −inf and the partials become infinite.
        const double inv = 1.0 / a.v;
        for (int i = 0; i < N; ++i)
            r.d[i] = a.d[i] * inv;
        return r;
    }
    // a^b = e^(b·ln a), for a > 0.
    friend Dual pow(const Dual &a, const Dual &b)
    {
        const double la = std::log(a.v);
        Dual r(std::pow(a.v, b.v));
        // The two partials of a^b are b·a^(b−1), written r.v·b/a, for a, and a^b·ln a for b.
        const double da = r.v * b.v / a.v;
        const double db = r.v * la;
        for (int i = 0; i < N; ++i)
            r.d[i] = da * a.d[i] + db * b.d[i];
        return r;
    }
};

} // namespace Fsrs
