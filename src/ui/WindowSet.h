#pragma once

#include <QString>
#include <memory>

class TStartupSequence;
class TFormAPN;
class TFormCon;
class TFormLOGDownload;
class TFormMain;
class TFormProgress;
class TFormPW;
class TStateForm;

// The program's windows, created in their order once the managers run: the main window first (its
// creation checks the configuration file and may start the automatic USB connection), then the
// connection dialog, the module state window, the event log download dialog, the progress dialog, the
// password dialog and the network settings dialog; then the main window's after-create step. Freed in the
// reverse order, before the managers go.
class TWindowSet {
public:
    // _BrandingFile: empty for the one beside the executable.
    explicit TWindowSet(TStartupSequence& _Sequence, const QString& _BrandingFile = {});
    ~TWindowSet();
    TWindowSet(const TWindowSet&) = delete;
    TWindowSet& operator=(const TWindowSet&) = delete;

    TFormMain& FormMain() { return *m_FormMain; }
    TFormCon& FormCon() { return *m_FormCon; }
    TStateForm& StateForm() { return *m_StateForm; }
    TFormLOGDownload& FormLOGDownload() { return *m_FormLOGDownload; }
    TFormProgress& FormProgress() { return *m_FormProgress; }
    TFormPW& FormPW() { return *m_FormPW; }
    TFormAPN& FormAPN() { return *m_FormAPN; }

    static QString DefaultBrandingFile();

private:
    std::unique_ptr<TFormMain> m_FormMain;
    // Children of the main window, which frees them.
    TFormCon* m_FormCon;
    TStateForm* m_StateForm;
    TFormLOGDownload* m_FormLOGDownload;
    TFormProgress* m_FormProgress;
    TFormPW* m_FormPW;
    TFormAPN* m_FormAPN;
};
