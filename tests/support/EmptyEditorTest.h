#pragma once

// A test of the main window that starts with an empty editor holding the focus.

#include "TRichEdit.h"
#include "Unit1.h"

#include <QString>

#include <gtest/gtest.h>

class EmptyEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form1->RichEdit1->setPlainText(QString());
        Form1->activateWindow();
        Form1->RichEdit1->setFocus();
    }
};
