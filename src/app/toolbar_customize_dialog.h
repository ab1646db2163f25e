// ToolbarCustomizeDialog: arranges the toolbar's buttons. The buttons that can
// be added and those on the toolbar stand in two lists, with Add, Remove, Move
// Up, Move Down, Reset and Close. Every change goes into the arrangement at once
// and is announced, so the toolbar follows while the dialog is open.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "config/toolbar_slots.h"

class QListWidget;
class QPushButton;

namespace kestrel {

class ToolbarCustomizeDialog : public QDialog {
    Q_OBJECT

  public:
    // ARRANGEMENT is what the dialog edits; TOOLBAR the commands of the
    // toolbar's buttons in order, 0 for a separator.
    ToolbarCustomizeDialog(ToolbarSlots& arrangement, std::vector<int> toolbar,
                           QWidget* parent = nullptr);

    // The toolbar as arranged so far, 0 for a separator.
    const std::vector<int>& toolbar() const { return toolbar_; }

  signals:
    void toolbarChanged(const std::vector<int>& commands);

  private:
    struct Entry {
        int command = 0;
        int slot = 0;
        QString label;
    };
    void readCatalogue();
    const Entry* entryFor(int command) const;
    // Fills both lists from the catalogue and the toolbar, with the given rows
    // current (-1 for none).
    void showLists(int availableRow, int toolbarRow);
    // Takes the toolbar into the arrangement, shows it and announces it.
    void changed(int availableRow, int toolbarRow);
    void addButton();
    void removeButton();
    void moveButton(int by);
    void resetToolbar();
    void updateButtons();

    ToolbarSlots& arrangement_;
    // Every button that can be offered, in list order.
    std::vector<Entry> catalogue_;
    std::vector<int> toolbar_;
    QListWidget* available_;
    QListWidget* current_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
};

}  // namespace kestrel
