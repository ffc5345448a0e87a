#pragma once
// Small engine-object shortcuts of the helper library.
#include <list>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
class SpriteRenderer;
}  // namespace engine

class CUtils {
public:
    // The next (previous) node of a list, wrapping to its first (last) node.
    template <class T>
    static typename std::list<T>::iterator Next(std::list<T>& list, typename std::list<T>::iterator node) {
        auto next = std::next(node);
        return next == list.end() ? list.begin() : next;
    }
    template <class T>
    static typename std::list<T>::iterator Previous(std::list<T>& list,
                                                    typename std::list<T>::iterator node) {
        return node == list.begin() ? std::prev(list.end()) : std::prev(node);
    }

    // True when the device model, lower-cased and trimmed, begins with "ipad".
    static bool IsIpad();

    // Every object under root, root first; a stack walk, so each object's last child comes before
    // its first.
    static std::vector<engine::GameObject*> GetAllObjects(engine::GameObject* root);

    // Linear alpha fades over duration, advanced by the frame time and applied at each frame's
    // end. FadeIn and FadeOut do the same thing; both names are kept for their callers.
    static engine::Routine FadeIn(engine::Ref<engine::CanvasGroup> group, float alpha, float duration);
    static engine::Routine FadeOut(engine::Ref<engine::CanvasGroup> group, float alpha, float duration);

    static void SetSpriteOpacityWithChildren(engine::GameObject* obj, float opacity);
    static void SetOpacity(engine::SpriteRenderer* renderer, float opacity);
    static void SetOpacity(engine::Image* image, float opacity);
};

class DeviceUtil {
public:
    // By model ("iPhone10…", "iPhone11…") or by one of the notched screen sizes in pixels.
    static bool IsIphoneXDevice();
};
