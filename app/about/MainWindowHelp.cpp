// The About box, the help page and the web site.

#include "app/mainwindow/MainWindow.h"

#include "app/about/AboutBox.h"
#include "app/about/ContactAddresses.h"
#include "vcl/services/SystemActions.h"

namespace {
// Shipped beside the executable.
const QString HelpPage = QStringLiteral("help/index.html");
}  // namespace

void TForm1::N5Click(QObject* Sender)
{
    Form2->ShowModal();
}

void TForm1::N15Click(QObject* Sender)
{
    SystemActions().OpenProgramFile(HelpPage);
}

void TForm1::N19Click(QObject* Sender)
{
    SystemActions().OpenFolderOrAddress(HomepageAddress());
}
