#include "sdk/adsim/TestAdScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace adsim {
namespace {

// Above every screen of the game.
constexpr int kSortingOrder = 30000;

class ScreenViewer final : public AdViewer {
public:
    // Looks the screen up on every call, because the reference reads as null once the old world is
    // gone; a new screen is then made in the current one.
    TestAdScreen& Screen() {
        TestAdScreen* screen = m_screen.get();
        if (!screen) {
            // Made between frames or inside one alike; it lives as long as the world.
            engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>("TestAdScreen");
            engine::DontDestroyOnLoad(go);
            screen = go->AddComponent<TestAdScreen>();
            m_screen = screen;
        }
        return *screen;
    }
    void Present(const ShownAd& ad, std::function<void(bool)> closed) override {
        Screen().Show(ad, std::move(closed));
    }
    engine::Ref<TestAdScreen> m_screen;
};

// Registered by address, so it has static storage and outlives any screen.
ScreenViewer g_viewer;

// The cast is unchecked: pass only objects created with a RectTransform.
engine::RectTransform* RectOf(engine::GameObject* go) {
    return static_cast<engine::RectTransform*>(go->transform);
}

engine::GameObject* Area(const char* name, engine::Transform* parent, engine::Vector2 anchor,
                         engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::CreateWith<engine::RectTransform>(name, parent);
    engine::RectTransform* rt = RectOf(go);
    // With both anchors on one point the rectangle does not stretch with its parent, so sizeDelta
    // is its actual size.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return go;
}

engine::Text* Label(const char* name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 size,
                    int fontSize, engine::Color color) {
    auto* t = Area(name, parent, anchor, size)->AddComponent<engine::Text>();
    t->fontSize = fontSize;
    t->color = color;
    // Text takes no presses, so one on the close button's caption reaches the button.
    t->raycastTarget = false;
    return t;
}

}  // namespace

// Without a world this only registers the viewer, and the first ad makes the screen. Banner strips
// are drawn from the screen's own update, so none appear until it exists.
void TestAdScreen::Install() {
    SetViewer(&g_viewer);
    if (engine::World::CurrentOrNull()) g_viewer.Screen();
}

// Leaves a viewer that someone else registered in place. A screen already made is not destroyed.
void TestAdScreen::Uninstall() {
    if (Viewer() == &g_viewer) SetViewer(nullptr);
}

TestAdScreen* TestAdScreen::Find() {
    // A screen that went with its world reads as none.
    return g_viewer.m_screen.get();
}

void TestAdScreen::Awake() {
    // The platform's screen: it counts down and takes presses while the game beneath is paused.
    SetRunsWhilePaused(true);
    Build();
}

void TestAdScreen::Build() {
    engine::BuildScope build;
    engine::Transform* root = transform;
    auto* canvas = gameObject->AddComponent<engine::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* scaler = gameObject->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.f, 1920.f};

    // Banners first, so that a full-screen ad covers them.
    engine::GameObject* layer = engine::GameObject::CreateWith<engine::RectTransform>("Banners", root);
    engine::RectTransform* lrt = RectOf(layer);
    lrt->anchorMin = {0.f, 0.f};
    lrt->anchorMax = {1.f, 1.f};
    lrt->sizeDelta = {};
    m_bannerLayer = layer;

    engine::GameObject* panel = engine::GameObject::CreateWith<engine::RectTransform>("Panel", root);
    engine::RectTransform* rt = RectOf(panel);
    rt->anchorMin = {0.f, 0.f};
    rt->anchorMax = {1.f, 1.f};
    rt->sizeDelta = {};
    // The backdrop covers the game wholly, as a full-screen ad does, and takes every press.
    panel->AddComponent<engine::Image>()->color = engine::Color{0.07f, 0.08f, 0.12f, 1.f};
    m_panel = panel;

    const engine::Color white = engine::Color::white();
    const engine::Color soft = engine::Color::FromBytes(170, 180, 200);
    m_title = Label("Title", panel->transform, {0.5f, 0.74f}, {1000.f, 140.f}, 96, white);
    m_title->text = "Test Ad";
    m_info = Label("Network", panel->transform, {0.5f, 0.64f}, {1000.f, 90.f}, 54, white);
    m_placement = Label("Placement", panel->transform, {0.5f, 0.58f}, {1000.f, 70.f}, 36, soft);
    m_countdown = Label("Countdown", panel->transform, {0.5f, 0.45f}, {1000.f, 100.f}, 64,
                        engine::Color::FromBytes(255, 215, 90));

    engine::GameObject* close = Area("Close", panel->transform, {0.5f, 0.2f}, {620.f, 150.f});
    close->AddComponent<engine::Image>()->color = engine::Color::FromBytes(235, 235, 240);
    m_close = close->AddComponent<engine::Button>();
    m_closeLabel = Label("Label", close->transform, {0.5f, 0.5f}, {600.f, 150.f}, 52,
                         engine::Color::FromBytes(30, 30, 40));
    m_close->onClick.AddListener([this] { Close(); });
    panel->SetActive(false);
}

void TestAdScreen::RefreshBanners() {
    // m_polled is a reused buffer that is swapped in only when it differs, so an unchanged frame
    // does no layout work.
    VisibleBanners(m_polled);
    if (m_polled == m_banners) return;
    m_banners.swap(m_polled);
    auto* canvas = GetComponent<engine::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    engine::BuildScope build;
    // Strips are only ever added; surplus ones are hidden below and reused when more banners
    // appear.
    while (m_strips.size() < m_banners.size()) {
        engine::GameObject* strip =
            engine::GameObject::CreateWith<engine::RectTransform>("Banner", m_bannerLayer->transform);
        strip->AddComponent<engine::Image>()->color = engine::Color::FromBytes(245, 245, 235);
        engine::Text* t =
            Label("Label", strip->transform, {0.5f, 0.5f}, {}, 30, engine::Color::FromBytes(60, 60, 70));
        engine::RectTransform* lrt = RectOf(t->gameObject);
        lrt->anchorMin = {0.f, 0.f};
        lrt->anchorMax = {1.f, 1.f};
        m_strips.emplace_back(strip);
    }
    float bottom = 0.f, top = 0.f;
    for (size_t i = 0; i < m_strips.size(); ++i) {
        engine::GameObject* strip = m_strips[i].get();
        if (!strip) continue;
        if (i >= m_banners.size()) {
            strip->SetActive(false);
            continue;
        }
        const BannerStrip& b = m_banners[i];
        engine::RectTransform* rt = RectOf(strip);
        // Reported sizes are divided by the canvas scale: at a scale of 0.5, a width of 320
        // becomes 640 canvas units. The pivot sits on the same edge as the anchor, so the offset
        // is the space already taken there. Two bottom banners 100 and 150 high get offsets 0 and
        // 100.
        const float w = b.width / scale, h = b.height / scale;
        rt->anchorMin = rt->anchorMax = {0.5f, b.top ? 1.f : 0.f};
        rt->pivot = {0.5f, b.top ? 1.f : 0.f};
        rt->sizeDelta = {w, h};
        // Two banners on one edge stack rather than hide each other.
        rt->anchoredPosition = {0.f, b.top ? -top : bottom};
        (b.top ? top : bottom) += h;
        engine::Text* label = strip->GetComponentInChildren<engine::Text>();
        if (label) {
            // Two fifths of the height, held between 12 and 34: a height of 50 gives 20, while 100
            // would give 40 and is cut to 34.
            label->fontSize = static_cast<int>(std::max(12.f, std::min(h * 0.4f, 34.f)));
            label->text = "Test banner \xC2\xB7 " + b.network;
        }
        strip->SetActive(true);
    }
}

void TestAdScreen::Show(const ShownAd& ad, std::function<void(bool)> closed) {
    m_queue.push_back({ad, std::move(closed)});
    if (!m_showing) Begin();
}

// The queue must not be empty. A negative length counts as zero, so such an ad can be closed as
// watched at once.
void TestAdScreen::Begin() {
    Pending next = std::move(m_queue.front());
    m_queue.pop_front();
    m_ad = std::move(next.ad);
    m_closed = std::move(next.closed);
    m_remaining = std::max(m_ad.seconds, 0.0);
    m_showing = true;
    // No countdown value is negative, so -1 forces Refresh to write the texts for the new ad.
    m_shownSeconds = -1;
    m_info->text = m_ad.network + " \xC2\xB7 " + m_ad.format;
    m_placement->text = "placement " + m_ad.placement;
    m_panel->SetActive(true);
    Refresh();
}

void TestAdScreen::Refresh() {
    // Rounded up, so 0.2 seconds left still reads 1. Zero appears only when nothing remains, which
    // is the same condition Close uses for a watched ad.
    const int seconds = static_cast<int>(std::ceil(m_remaining));
    if (seconds == m_shownSeconds) return;
    m_shownSeconds = seconds;
    if (seconds > 0) {
        m_countdown->text = (m_ad.rewarded ? "Reward in " : "Ends in ") + std::to_string(seconds) + " s";
        m_closeLabel->text = m_ad.rewarded ? "Close (no reward)" : "Close";
    } else {
        m_countdown->text = m_ad.rewarded ? "Reward earned" : "Ad finished";
        m_closeLabel->text = "Close";
    }
}

void TestAdScreen::Update() {
    RefreshBanners();
    if (!m_showing) return;
    m_remaining = std::max(0.0, m_remaining - static_cast<double>(engine::Time::realDeltaTime()));
    Refresh();
}

void TestAdScreen::Close() {
    if (!m_showing) return;
    // Read before Begin, which overwrites m_remaining and m_closed with those of the next ad.
    const bool watched = m_remaining <= 0.0;
    auto closed = std::move(m_closed);
    m_closed = nullptr;
    m_showing = false;
    if (!m_queue.empty())
        Begin();
    else
        m_panel->SetActive(false);
    // Called last, when the screen is settled, because the callback may show another ad. Were the
    // panel hidden after this call, it would hide that new ad.
    if (closed) closed(watched);
}

}  // namespace adsim
