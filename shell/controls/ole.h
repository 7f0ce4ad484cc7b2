#pragma once
#include "control.h"

#include <QImage>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace shell {

// An OLE container linked to an item of a spreadsheet document: it shows the item's picture
// as the spreadsheet office renders it (a range by its PNG export of the selection, a chart
// sheet by the graphic export of its chart), at the control's own pixel size, and keeps the
// link live: when the document changes on disk, written in place or replaced, the picture
// follows within a second or two. A double click opens the document in the desktop's
// application for it.
class OLE : public Control {
public:
    OLE(Form& form, QString name, int index = -1);
    ~OLE() override;
    QString kind() const override { return QStringLiteral("OLE container"); }

    // 0 clip, 1 stretch (fill the control), 2 autosize (the control takes the picture's
    // size), 3 zoom (the largest size that keeps the proportions, centred).
    int sizeMode();
    void setSizeMode(int mode);
    // Links to the document and its item ("Отчет!R1C1:R6C5", "Диаграмма"), starting the
    // office if none runs. A missing document is error 53, a malformed item 380, an item
    // the document lacks 440, no office 429.
    void CreateLink(const QString& sourceDoc, const QString& sourceItem = {});
    QString sourceDoc();
    QString sourceItem();
    // Renders the linked item again now.
    void Update();

    // The picture as last rendered, and where in the control it is drawn (for tests).
    QImage linkedPicture();
    QRect pictureRect();
    // How many times the picture was rendered since the link was made.
    int renderCount() const { return renders_; }

    // Opens a document on a double click; the desktop's default application unless a test
    // replaces it.
    static void setDocumentOpener(std::function<void(const QUrl&)> opener);

protected:
    QWidget* create(QWidget* parent) override;
    void release() override;

private:
    struct Link;
    // Renders the item: at once, raising its errors, or (for a refresh) in the background.
    void render(bool raising);
    bool showAnswer(const QStringList& answer, qreal ratio);
    void checkFile();
    void fileMayHaveChanged();
    void watch();

    std::unique_ptr<Link> link_;
    int renders_ = 0;
};

} // namespace shell
