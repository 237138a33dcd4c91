#pragma once
// A plain container; panels placed beyond the form's client width hold the
// off-screen procedure buttons.

#include <QFrame>

class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent) : QFrame(parent) { setFrameShape(QFrame::StyledPanel); }
};

using TbsSkinPanel = TPanel;
using TbsSkinToolBar = TPanel;
