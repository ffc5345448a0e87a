#pragma once
// The level manager module of the registry. Level loading lives in the flow controller, so it keeps no
// state of its own.

class LevelManager1 {
public:
    void Init() {}
};
