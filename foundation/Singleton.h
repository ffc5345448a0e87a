#pragma once
// One instance per type, made only by Create. A class with a non-public constructor befriends
// GGame::Singleton<itself>.
#include <memory>

namespace GGame {

template <class T>
class Singleton {
public:
    // A new T, replacing any earlier one. A replaced T lives on while someone still shares it.
    static T* Create() {
        _instance.reset(new T());
        return _instance.get();
    }
    // None before Create; it never creates one by itself.
    static T* Instance() { return _instance.get(); }
    // The current T as a shared owner, for holders that must keep it past a later Create or Destroy.
    static std::shared_ptr<T> Shared() { return _instance; }
    static void Destroy() { _instance.reset(); }

private:
    static inline std::shared_ptr<T> _instance;
};

}  // namespace GGame
