/*
 * Declares the form whose constructor fills in the label pointers, and the global pointer through
 * which the main window shows it.
 */
#pragma once

// The product about window: static texts only.

#include "TForm.h"

class TStaticText;

class TForm3 : public TForm {
    Q_OBJECT
public:
    explicit TForm3(QWidget* owner);

    TStaticText* StaticText1;
    TStaticText* StaticText2;
    TStaticText* StaticText3;
    TStaticText* StaticText4;
    TStaticText* StaticText5;
    TStaticText* StaticText6;
    TStaticText* StaticText7;
};

extern TForm3* Form3;
