#pragma once
// A progress bar with the class library's Position.

#include <QProgressBar>

class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent) : QProgressBar(parent) { setRange(0, 100); }
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
};
