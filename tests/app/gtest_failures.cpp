// Linked into every Qt Test program: the fakes of tests/support report
// through GoogleTest (ADD_FAILURE, EXPECT_EQ), which outside a GoogleTest
// run only prints. Here each such failure fails the Qt test function that
// runs, and one outside any test function fails the whole program.

#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::atomic<bool> G_FailedOutsideTests{false};

class FailInQtTest final : public ::testing::EmptyTestEventListener {
  public:
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        const std::string file = result.file_name() ? result.file_name() : "";
        if (QTest::currentTestFunction()) {
            QTest::qFail(result.message(), file.c_str(), result.line_number());
            return;
        }
        G_FailedOutsideTests = true;
    }
};

// Turns the program's exit status into a failure, whatever main returned.
void ExitFailedIfFailedOutsideTests() {
    if (G_FailedOutsideTests) std::_Exit(EXIT_FAILURE);
}

const bool G_Installed = [] {
    // GoogleTest owns its listeners and deletes them.
    ::testing::UnitTest::GetInstance()->listeners().Append(
        std::make_unique<FailInQtTest>().release());
    std::atexit(ExitFailedIfFailedOutsideTests);
    return true;
}();

}  // namespace
