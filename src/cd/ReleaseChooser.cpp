#include "cd/ReleaseChooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cd {
namespace {

QString sourceNote(lookup::ReleaseSource source)
{
    switch (source) {
    case lookup::ReleaseSource::MusicBrainz: return {};
    case lookup::ReleaseSource::MusicBrainzStub: return QStringLiteral(" (CD stub)");
    case lookup::ReleaseSource::Gnudb: return QStringLiteral(" (gnudb)");
    }
    return {};
}

} // namespace

ReleaseChooser::ReleaseChooser(const std::vector<lookup::Release>& releases, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseRelease"));
    setWindowTitle(QStringLiteral("Choose a release"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(
        QStringLiteral("More than one release matches the disc in the drive. Choose the one you have:"), this);
    caption->setWordWrap(true);
    layout->addWidget(caption);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("lsReleases"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Artist"), QStringLiteral("Date"),
                            QStringLiteral("Country"), QStringLiteral("Label"), QStringLiteral("Catalogue number"),
                            QStringLiteral("Tracks")});
    for (const lookup::Release& release : releases) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, release.title + sourceNote(release.source));
        item->setText(1, release.artist);
        item->setText(2, release.date);
        item->setText(3, release.country);
        item->setText(4, release.label);
        item->setText(5, release.catalogNumber);
        item->setText(6, release.trackCount > 0 ? QString::number(release.trackCount) : QString());
        item->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (int column = 0; column < list_->columnCount(); ++column)
        list_->resizeColumnToContents(column);
    list_->setMinimumWidth(std::min(900, list_->header()->length() + 24));
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* use = buttons->addButton(QStringLiteral("Use this release"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Keep the disc's texts"), QDialogButtonBox::RejectRole);
    use->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter or a double click on a row takes it.
    connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
    list_->setFocus();
}

int ReleaseChooser::chosenIndex() const
{
    if (result() != QDialog::Accepted)
        return -1;
    QTreeWidgetItem* item = list_->currentItem();
    return item ? list_->indexOfTopLevelItem(item) : -1;
}

} // namespace cd
