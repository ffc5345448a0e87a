/*
 * Checks how the Analysis component starts its back ends: in the order of the list, only for the
 * first component, and no further than the first one that throws. Each test puts its own makers in
 * the process-wide list before it creates the component. The back ends they make write their names
 * into one shared vector when initialised, so that vector shows which ran and in what order.
 */
#include "analytics/Analysis.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/analytics/AnalyticsFixture.h"

namespace {

class AnalysisTest : public testing_support::AnalyticsFixture {
protected:
    // The list is the process's: the game's own back end comes back for the tests after these.
    AnalysisTest() : m_shipped(Analysis::BackendMakers()) { Analysis::BackendMakers().clear(); }
    ~AnalysisTest() override { Analysis::BackendMakers() = m_shipped; }

    class Recording final : public IAnalysis {
    public:
        Recording(std::vector<std::string>& calls, std::string name)
            : m_calls(calls), m_name(std::move(name)) {}
        void Init() override {
            // Throws before the name is recorded, so a failing back end leaves no trace in the
            // calls.
            if (m_name == "failing") throw std::runtime_error("back end failed");
            m_calls.push_back(m_name);
        }

    private:
        std::vector<std::string>& m_calls;
        std::string m_name;
    };

    void AddBackend(std::string name) {
        // The maker captures the fixture and passes on a reference to its calls, so it must not
        // stay in the process-wide list after the test.
        Analysis::BackendMakers().push_back(
            [this, name] { return std::make_unique<Recording>(calls, name); });
    }
    static Analysis* MakeAnalysis() {
        return engine::GameObject::Create("Analysis")->AddComponent<Analysis>();
    }

    std::vector<std::string> calls;

private:
    std::vector<Analysis::BackendMaker> m_shipped;
};

TEST_F(AnalysisTest, InitialisesEveryBackEndInOrderThenSetsTheFlag) {
    AddBackend("first");
    AddBackend("second");
    Analysis* a = MakeAnalysis();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(a->list.size(), 2u);
    EXPECT_EQ(Analysis::Instance.get(), a);
    EXPECT_TRUE(GGame::Game::IsAnalysisInited);
}

TEST_F(AnalysisTest, ASecondComponentDestroysItselfWithoutInitialisingAgain) {
    AddBackend("only");
    Analysis* first = MakeAnalysis();
    engine::GameObject* second = engine::GameObject::Create("Analysis (2)");
    engine::Ref<engine::GameObject> secondRef(second);
    second->AddComponent<Analysis>();
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(Analysis::Instance.get(), first);
    EXPECT_EQ(calls, (std::vector<std::string>{"only"}));
}

TEST_F(AnalysisTest, AFailingBackEndStopsTheStartUpAndLeavesTheFlagFalse) {
    AddBackend("failing");
    AddBackend("after");
    MakeAnalysis();
    // The engine reports an error escaping a hook; the start-up stopped at the failing back end.
    EXPECT_TRUE(log().Contains("back end failed", engine::LogLevel::Error));
    // Had the start-up gone on past the failure, "after" would be in here.
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(GGame::Game::IsAnalysisInited);
}

}  // namespace
