// Counts a stretch of work for as long as the scope lives: the counter is one higher meanwhile, on
// every way out. Code reached from inside the stretch (events a nested loop delivers) asks the
// counter whether it runs inside one.
#pragma once

template <class TCounter> class TDepthScope
{
public:
    explicit TDepthScope(TCounter& depth) : Depth(depth) { ++Depth; }
    ~TDepthScope() { --Depth; }

    TDepthScope(const TDepthScope&) = delete;
    TDepthScope& operator=(const TDepthScope&) = delete;

private:
    TCounter& Depth;
};
