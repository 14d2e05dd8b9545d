/*
 * Builds the main window and the windows that belong to it, then joins them: each child takes the
 * main window as parent, AttachWindows hands them over, and DoAfterCreate runs once they are
 * attached.
 */
#include "ui/WindowSet.h"

#include "app/StartupSequence.h"
#include "ui/Branding.h"
#include "ui/ButtonKeys.h"
#include "ui/FormAPN.h"
#include "ui/FormCon.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/StateForm.h"

#include <QCoreApplication>
#include <QDir>

// m_FormMain must stay the first member, since the initializers after it pass its pointer on.
TWindowSet::TWindowSet(TStartupSequence& _Sequence, const QString& _BrandingFile)
    : m_FormMain(std::make_unique<TFormMain>(
          _Sequence.Configuration(), _Sequence.BusinessFacade(), _Sequence.ConnectionControl(),
          _BrandingFile.isEmpty() ? DefaultBrandingFile() : _BrandingFile)),
      m_FormCon(new TFormCon(m_FormMain.get())),
      m_StateForm(
          new TStateForm(_Sequence.BusinessFacade(), _Sequence.ConnectionControl(), m_FormMain.get())),
      m_FormLOGDownload(new TFormLOGDownload(m_FormMain.get())),
      m_FormProgress(new TFormProgress(m_FormMain.get())), m_FormPW(new TFormPW(m_FormMain.get())),
      m_FormAPN(new TFormAPN(m_FormMain.get())) {
    TBranding::ApplyProgramIdentity();
    m_FormMain->AttachWindows(m_FormCon, m_StateForm, m_FormLOGDownload, m_FormProgress, m_FormPW, m_FormAPN);
    m_FormMain->DoAfterCreate();
    new TButtonKeys(m_FormMain.get());
}

// Defined here, where TFormMain is complete, as the unique_ptr needs to delete it.
TWindowSet::~TWindowSet() = default;

// Needs the application object, from which Qt derives the executable's folder.
QString TWindowSet::DefaultBrandingFile() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(TBranding::FileName);
}
