/*
 * Test entry point: isolates the environment folders, then runs every Google Test.
 */
#include <gtest/gtest.h>

#include "support/test_environment.h"

int main(int argc, char* argv[]) {
    quorvel::testing::IsolateTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
