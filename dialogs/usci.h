#pragma once

// The exit confirmation window: "Si" ends the program, "No" returns to the editor.

#include "TForm.h"

class TBitBtn;
class TStaticText;

class TForm4 : public TForm {
    Q_OBJECT
public:
    explicit TForm4(QWidget* owner);

    TStaticText* StaticText1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;

    void BitBtn1Click(TObject* Sender);
    void BitBtn2Click(TObject* Sender);
};

extern TForm4* Form4;
