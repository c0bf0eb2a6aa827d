// The save of input.xml and output.xml together, as one pair under one stamp.
#include "base/ScheduleTask.h"
#include "base/TaskFolder.h"
#include "base/TaskXml.h"
#include "platform/Files.h"
#include "platform/Hooks.h"
#include "platform/Text.h"
#include "platform/Xml.h"

#include <cerrno>

using namespace taskxml;

namespace {

// output.xml as it was before the save, to be put back when input.xml cannot follow it.
struct OldFile {
    // Where output.xml lives; PutBack writes to or removes this path.
    std::string path;
    // The file's bytes at construction, as they were before the save.
    std::string bytes;
    // True only if the read succeeded, so an unreadable file is handled like an absent one and
    // PutBack removes it.
    bool existed = false;

    explicit OldFile(std::string at) : path(std::move(at)) { existed = zem::ReadFileBytes(path, bytes); }
    // Restores the saved bytes atomically, or deletes a file that did not exist before.
    bool PutBack() const { return existed ? zem::WriteFileAtomic(path, bytes) : zem::RemoveFile(path); }
};

// The document's bytes, or false with the reason and its errno.
bool DocumentBytes(const pugi::xml_document& doc, const std::string& path, std::string& bytes, std::string& error,
                   int& code)
{
    // On success `bytes` holds the serialized document and `error` and `code` are left untouched.
    if (zem::XmlFileBytes(doc, bytes, &error))
        return true;
    // The library's reason is kept beneath a line naming the file, and EILSEQ marks the failure as
    // one of content rather than of the disk.
    error = zem::Format("保存失败：%s\n%s", path.c_str(), error.c_str());
    code = EILSEQ;
    return false;
}

zem::ReadBackCheck ReadsBackAs(const pugi::xml_document& doc)
{
    // The check holds `doc` by reference, so the document must outlive the write that runs it, as
    // both locals in SaveInputAndOutput do.
    return [&doc](std::string_view bytes, std::string* reason) { return zem::XmlReadsBackAs(doc, bytes, reason); };
}

}  // namespace

// The order is fixed so that a failure partway leaves both files as they were. The tables are
// marked unsaved first, so every early return leaves that mark set. The backup is taken before any
// file is touched. The old output.xml is read before anything is written. input.xml is staged,
// output.xml is written, and only then is input.xml committed.
bool CScheduleTask::SaveInputAndOutput()
{
    m_tablesUnsaved = true;
    if (!MayReplaceOutput() || !CheckSavable())
        return false;
    AutoBackup(false, "", false);
    const std::string stamp = NewFileStamp();
    pugi::xml_document input;
    pugi::xml_document output;
    BuildInputDocument(input, stamp);
    // While the pair is marked mismatched, output.xml gets its own NewFileStamp call instead of
    // the input's stamp.
    BuildOutputDocument(output, m_pairMismatch ? NewFileStamp() : stamp);
    const std::string inputPath = m_taskInfo.GetInputFilePath();
    const std::string outputPath = m_taskInfo.GetOutputFilePath();
    // The output's prior state is taken before the write that replaces it, so a failed commit of
    // input.xml can restore it.
    const OldFile oldOutput(outputPath);

    std::string bytes;
    std::string error;
    int code = 0;
    zem::PendingFile pendingInput;
    auto fail = [&](const std::string& path, const char* outcome) {
        zem::ShowMessage(SaveFailureText(*this, path, code, error) + "\n\n" + outcome, "提示",
                         zem::MessageIcon::Error);
        return false;
    };
    const char* const unchanged = "input.xml 和 output.xml 都没有改变。";
    // input.xml is only staged here, so a failure leaves both files untouched.
    if (!DocumentBytes(input, inputPath, bytes, error, code) ||
        !pendingInput.Write(inputPath, bytes, &error, &code, ReadsBackAs(input)))
        return fail(inputPath, unchanged);
    // A failure here also leaves both unchanged, because the staged input.xml has not been
    // committed.
    if (!DocumentBytes(output, outputPath, bytes, error, code) ||
        !zem::WriteFileAtomic(outputPath, bytes, &error, &code, ReadsBackAs(output)))
        return fail(outputPath, unchanged);
    // m_outputWrites counts successful writes of output.xml; the restore path below undoes this
    // increment.
    ++m_outputWrites;
    // A program killed here leaves the new output.xml beside the old input.xml.
    if (TaskFolder::IsKilledAt("pair: output.xml written"))
        return false;
    // If the commit fails, the new output.xml no longer matches input.xml, so the old one is put
    // back. If that also fails, the user is told to restore from a backup, and the count stays
    // raised because the new output remains on disk.
    if (!pendingInput.Commit(&error, &code)) {
        if (!oldOutput.PutBack())
            return fail(inputPath, "output.xml 已是新的课表，但没能恢复为保存前的样子，请从备份恢复。");
        --m_outputWrites;
        return fail(inputPath, "已把 output.xml 恢复为保存前的样子，input.xml 和 output.xml 都没有改变。");
    }
    m_pairStamp = stamp;
    m_tablesUnsaved = false;
    GetBackupManager().SetAutoBackupBeforeRestore(true);
    return true;
}

bool CScheduleTask::ConfirmPair()
{
    // A matching pair needs no save.
    if (!m_pairMismatch)
        return true;
    // The flag is cleared before saving so that output.xml shares the input's stamp. It is set
    // again if the save fails.
    m_pairMismatch = false;
    if (SaveInputAndOutput())
        return true;
    m_pairMismatch = true;
    return false;
}

// With a mismatch, each call yields a fresh stamp instead of the pair's stamp.
std::string CScheduleTask::OutputPairStamp() const { return m_pairMismatch ? NewFileStamp() : m_pairStamp; }

bool CScheduleTask::HoldsMatchingPair(const std::string& folder)
{
    // A folder such as "tasks/a" becomes "tasks/a/"; an empty folder stays empty, so the bare file
    // names are used.
    const std::string place = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    auto stampOf = [](const std::string& path, const std::string& root, PairStamp& stamp) {
        pugi::xml_document doc;
        // Only the stamp is read here: what opening repairs and names does not matter to it.
        std::vector<zem::XmlRepair> repairs;
        // "//Input" or "//Output" selects the first such element at any depth; a file that fails
        // to load or lacks it counts as unreadable.
        const pugi::xml_node node = zem::LoadXmlFile(doc, path, nullptr, nullptr, &repairs)
                                        ? doc.select_node(("//" + root).c_str()).node()
                                        : pugi::xml_node();
        if (node)
            stamp = ReadPairStamp(node);
        return bool(node);
    };
    PairStamp input;
    PairStamp output;
    // input.xml must be readable. output.xml may be absent, and then its stamp stays
    // default-constructed for the comparison.
    if (!stampOf(place + TaskFolder::kInputFile, "Input", input))
        return false;
    if (zem::FileExists(place + TaskFolder::kOutputFile) && !stampOf(place + TaskFolder::kOutputFile, "Output", output))
        return false;
    return !IsPairMismatch(input, output);
}

CScheduleTask::SavedPair CScheduleTask::KeepPair() const
{
    SavedPair kept;
    // `whole` is true only if both files were read; PutPairBack refuses a pair that is not whole.
    kept.whole = zem::ReadFileBytes(m_taskInfo.GetInputFilePath(), kept.input) &&
                 zem::ReadFileBytes(m_taskInfo.GetOutputFilePath(), kept.output);
    kept.stamp = m_pairStamp;
    kept.tables = GetTablesSaveState();
    kept.mismatch = m_pairMismatch;
    return kept;
}

bool CScheduleTask::PutPairBack(const SavedPair& kept)
{
    const std::string inputPath = m_taskInfo.GetInputFilePath();
    const std::string outputPath = m_taskInfo.GetOutputFilePath();
    std::string error;
    int code = 0;
    auto fail = [&](const std::string& path, const char* outcome) {
        zem::ShowMessage(SaveFailureText(*this, path, code, error) + "\n\n" + outcome, "提示", zem::MessageIcon::Error);
        return false;
    };
    const char* const unchanged = "input.xml 和 output.xml 都没有改变。";
    // Without both kept files, or in a read-only task, nothing is written.
    if (!kept.whole || m_readOnly) {
        error = "没有保存前的文件";
        return fail(inputPath, unchanged);
    }
    // The current output.xml is held so that it can be restored if input.xml cannot be committed.
    const OldFile newOutput(outputPath);
    zem::PendingFile pendingInput;
    if (!pendingInput.Write(inputPath, kept.input, &error, &code))
        return fail(inputPath, unchanged);
    if (!zem::WriteFileAtomic(outputPath, kept.output, &error, &code))
        return fail(outputPath, unchanged);
    if (!pendingInput.Commit(&error, &code)) {
        // If the current output.xml is restored, neither file has changed.
        if (newOutput.PutBack())
            return fail(inputPath, unchanged);
        ++m_outputWrites;  // the kept timetables stand in output.xml, memory's may not
        m_tablesUnsaved = true;
        return fail(inputPath, "output.xml 已恢复，input.xml 没有恢复，请从备份恢复。");
    }
    m_pairStamp = kept.stamp;
    // The files are as they were kept: so are the timetables to them.
    m_tablesUnsaved = kept.tables.unsaved;
    m_outputWrites = kept.tables.outputWrites;
    m_pairMismatch = kept.mismatch;
    return true;
}
