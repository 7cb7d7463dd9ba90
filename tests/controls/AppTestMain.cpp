// GoogleTest entry for tests that build windows on any toolkit: the application object is
// set up first, offscreen (windows are built but never shown).

#include <gtest/gtest.h>

#include "platform/controls/TApplication.h"

int main(int argc, char* argv[])
{
    TApplication application;
    application.Initialize(TDisplay::Offscreen);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
