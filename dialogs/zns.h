#pragma once

// The maker about window: static texts only.

#include "TForm.h"

class TStaticText;

class TForm2 : public TForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner);

    TStaticText* StaticText1;
    TStaticText* StaticText2;
    TStaticText* StaticText3;
    TStaticText* StaticText4;
    TStaticText* StaticText5;
    TStaticText* StaticText6;
};

extern TForm2* Form2;
