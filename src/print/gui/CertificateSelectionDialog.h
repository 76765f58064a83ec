#pragma once

#include "print/certificate/CertificatePrint.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TournamentData;

// Asks which participants get a certificate: group, sex, class, a range of start numbers and
// school, each "<Alle>" or empty for everyone; and whether those without a result get one too.
class CertificateSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    CertificateSelectionDialog(TournamentData& data, Prompter& prompter, QWidget* parent = nullptr);

    void setHeading(const QString& heading);
    // Fills the lists from the open tournament and shows the dialog; true when closed with "&OK".
    bool run();
    CertificateSelection selection() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QComboBox* addList(const char* name, const QString& accessibleName);
    void fillList(QComboBox* list, const QStringList& values);
    void proposeStartNumber();

    TournamentData& m_data;
    Prompter& m_prompter;
    QLabel* m_heading = nullptr;
    QComboBox* m_groupList = nullptr;
    QComboBox* m_sexList = nullptr;
    QComboBox* m_classList = nullptr;
    QLineEdit* m_fromEdit = nullptr;
    QLineEdit* m_toEdit = nullptr;
    QComboBox* m_schoolList = nullptr;
    QCheckBox* m_withoutResultBox = nullptr;
};
