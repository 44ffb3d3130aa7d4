#include "TColorDialog.h"

#include "Colors.h"
#include "WindowPlacement.h"

#include <QColorDialog>
#include <QWidget>

namespace {

constexpr QRgb kUnsetCustomColor = 0xffffffff;

// QColorDialog's custom colours are one table for the whole process. A showing puts
// this component's colours into it and gives the table back as it was afterwards,
// so a cancelled showing leaves no trace and nothing of ours reaches Qt's settings.
class CustomColorTable {
public:
    explicit CustomColorTable(const std::array<QColor, 16>& colors)
    {
        for (int index = 0; index < QColorDialog::customCount(); ++index) {
            m_saved[index] = QColorDialog::customColor(index);
            const QColor& color = colors[index];
            QColorDialog::setCustomColor(index, color.isValid() ? color : QColor::fromRgba(kUnsetCustomColor));
        }
    }
    ~CustomColorTable()
    {
        for (int index = 0; index < QColorDialog::customCount(); ++index)
            QColorDialog::setCustomColor(index, m_saved[index]);
    }
    CustomColorTable(const CustomColorTable&) = delete;
    CustomColorTable& operator=(const CustomColorTable&) = delete;

    static std::array<QColor, 16> current()
    {
        std::array<QColor, 16> colors{};
        for (int index = 0; index < QColorDialog::customCount(); ++index)
            colors[index] = QColorDialog::customColor(index);
        return colors;
    }

private:
    std::array<QColor, 16> m_saved{};
};

} // namespace

bool TColorDialog::Execute()
{
    static_assert(std::tuple_size_v<decltype(CustomColors)> == 16);
    Q_ASSERT(QColorDialog::customCount() == 16);
    CustomColorTable table(CustomColors);

    QColorDialog dialog(dialogOwner(this));
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own dialog, so the custom colours are the ones this component holds.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(colorToRgb(Color));
    placeDialog(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Color = dialog.selectedColor().toRgb();
    CustomColors = CustomColorTable::current();
    return true;
}
