// The table of the engine's XUI classes. Classes register themselves during static
// initialisation; an object file of a static library that nothing references is dropped, so
// each class is named here. A new XUI class adds its line.

#include "engine/XUI/TXUI.h"

#include "engine/Varen/TClass.h"
#include "engine/XUI/TXUIBackButton.h"
#include "engine/XUI/TXUIButton.h"
#include "engine/XUI/TXUICanvas.h"
#include "engine/XUI/TXUICaret.h"
#include "engine/XUI/TXUICheckBox.h"
#include "engine/XUI/TXUICommonList.h"
#include "engine/XUI/TXUIControl.h"
#include "engine/XUI/TXUIEditBox.h"
#include "engine/XUI/TXUIFigure.h"
#include "engine/XUI/TXUIGroup.h"
#include "engine/XUI/TXUIHtml.h"
#include "engine/XUI/TXUIImage.h"
#include "engine/XUI/TXUIImagePresenter.h"
#include "engine/XUI/TXUILabel.h"
#include "engine/XUI/TXUIList.h"
#include "engine/XUI/TXUIListItem.h"
#include "engine/XUI/TXUIMessageBox.h"
#include "engine/XUI/TXUIMsgBoxButton.h"
#include "engine/XUI/TXUINavButton.h"
#include "engine/XUI/TXUINineGrid.h"
#include "engine/XUI/TXUIProgressBar.h"
#include "engine/XUI/TXUIRadioButton.h"
#include "engine/XUI/TXUIRadioGroup.h"
#include "engine/XUI/TXUIScene.h"
#include "engine/XUI/TXUIScrollEnd.h"
#include "engine/XUI/TXUISliderBar.h"
#include "engine/XUI/TXUISound.h"
#include "engine/XUI/TXUITabScene.h"
#include "engine/XUI/TXUIText.h"
#include "engine/XUI/TXUITextPresenter.h"
#include "engine/XUI/TXUIVideo.h"
#include "engine/XUI/TXUIVisual.h"

namespace Varen {

// Only addresses are stored and nothing here reads a record, so the table itself asks nothing
// about which class has registered first. What matters is that each entry refers to its class:
// that reference makes the linker take the class's object file from the library, and with it the
// static initialisation that registers the class. Both the records and the slots are const, so the
// table cannot be changed at run time. No bound is written, which lets the list grow by a line
// without a number to keep in step.
const TClass* const TXUI::s_apXUIClasses[] = {
    &TGetClass(TXUIElement),
    &TGetClass(TXUIText),
    &TGetClass(TXUIFigure),
    &TGetClass(TXUIControl),
    &TGetClass(TXUIScene),
    &TGetClass(TXUIVideo),
    &TGetClass(TXUIButton),
    &TGetClass(TXUIBackButton),
    &TGetClass(TXUIMsgBoxButton),
    &TGetClass(TXUINavButton),
    &TGetClass(TXUIRadioButton),
    &TGetClass(TXUIRadioGroup),
    &TGetClass(TXUICanvas),
    &TGetClass(TXUIVisual),
    &TGetClass(TXUIImage),
    &TGetClass(TXUIImagePresenter),
    &TGetClass(TXUITextPresenter),
    &TGetClass(TXUINineGrid),
    &TGetClass(TXUIList),
    &TGetClass(TXUICommonList),
    &TGetClass(TXUIGroup),
    &TGetClass(TXUILabel),
    &TGetClass(TXUICheckBox),
    &TGetClass(TXUIListItem),
    &TGetClass(TXUIScrollEnd),
    &TGetClass(TXUIEditBox),
    &TGetClass(TXUICaret),
    &TGetClass(TXUIProgressBar),
    &TGetClass(TXUISliderBar),
    &TGetClass(TXUIHTMLPresenter),
    &TGetClass(TXUIHTMLElement),
    &TGetClass(TXUIHTMLControl),
    &TGetClass(TXUIMessageBox),
    &TGetClass(TXUISound),
    &TGetClass(TXUITabScene),
};

// The count has to stay in this file below the table, because only here has the initialiser given
// the array its size; the 35 entries above give 35. The cast turns the unsigned array size into
// the signed type of the member.
const TINT TXUI::s_iNumXUIClasses = TINT(TARRAYSIZE(s_apXUIClasses));

} // namespace Varen
