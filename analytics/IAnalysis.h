#pragma once
// An analytics back end that the start-up component initialises.

class IAnalysis {
public:
    virtual ~IAnalysis() = default;
    virtual void Init() = 0;
};
