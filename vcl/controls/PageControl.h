#pragma once
// A page control whose tab sheets hold controls; the first page added is
// active until another is chosen.

#include <QTabWidget>

using TbsSkinTabSheet = QWidget;

class TbsSkinPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TbsSkinPageControl(QWidget* parent) : QTabWidget(parent) {}

    // Appends a tab sheet; controls on it take it as their parent.
    TbsSkinTabSheet* AddPage(const QString& caption);
    int PageCount() const { return count(); }
    TbsSkinTabSheet* Page(int index) const { return widget(index); }
    TbsSkinTabSheet* ActivePage() const { return currentWidget(); }
    void SetActivePage(TbsSkinTabSheet* page) { setCurrentWidget(page); }
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
};
