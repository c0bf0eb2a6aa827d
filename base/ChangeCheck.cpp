// The check before and after a change of plans or timetables.
#include "base/ChangeCheck.h"

#include "base/ScheduleTask.h"
#include "base/TaskLimits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <set>
#include <unordered_map>


namespace {

// The end of the digits from `at`, or `at` when there are none.
std::size_t DigitsEnd(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    return at;
}

// The end of "(d/d/d)" at `at`, or npos.
std::size_t SlotNumbersEnd(std::string_view text, std::size_t at)
{
    if (at >= text.size() || text[at] != '(')
        return std::string_view::npos;
    for (const char after : {'/', '/', ')'}) {
        const std::size_t end = DigitsEnd(text, at + 1);
        if (end == at + 1 || end >= text.size() || text[end] != after)
            return std::string_view::npos;
        at = end;
    }
    return at + 1;
}

// The end of where a violation is at `at`: " at <slot name> (d/d/d)" with the shortest slot name
// without a colon, and the weeks after it; or " on day d". npos when none starts there.
std::size_t WhereEnd(std::string_view text, std::size_t at)
{
    if (text.substr(at, 4) == " at ") {
        for (std::size_t k = at + 4; k < text.size() && text[k] != ':'; ++k) {
            std::size_t end = SlotNumbersEnd(text, k);
            if (end == std::string_view::npos)
                continue;
            for (const std::string_view weeks : {", every week", ", odd weeks", ", even weeks"})
                if (text.substr(end, weeks.size()) == weeks) {
                    end += weeks.size();
                    break;
                }
            return end;
        }
    }
    if (text.substr(at, 8) == " on day ") {
        const std::size_t end = DigitsEnd(text, at + 8);
        if (end > at + 8)
            return end;
    }
    return std::string_view::npos;
}

// The violation without where it is: the slot (" at 第1周周一上午第1节 (0/0/0), every week") and
// the day (" on day 2") go, unless its check is one of `atTheirSlot`. Read by hand rather than by a
// pattern: the windows key every violation of a school after each move.
std::string KeyOf(const ScheduleViolation& violation, unsigned atTheirSlot)
{
    const std::string& text = violation.key.empty() ? violation.text : violation.key;
    std::string key = std::to_string(static_cast<unsigned>(violation.check)) + '\t';
    if ((violation.check & atTheirSlot) != 0)
        return key + text;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = WhereEnd(text, at);
        if (end == std::string_view::npos)
            key += text[at++];
        else
            at = end;
    }
    return key;
}

// Each class's weekly lessons of each subject and plan kind, in half lessons; `byTeacher`: of each
// teacher of it too.
std::map<std::string, int> SubjectHalves(const CScheduleTask& task, bool byTeacher)
{
    std::map<std::string, int> halves;
    for (const CZemObjectList* list : {&task.GetCourseInfoList(), &task.GetSelfStudyInfoList()})
        for (const auto& [id, object] : *list) {
            const auto* plan = static_cast<const CCourseInfo*>(object);
            const CWeekCount& count = plan->GetWeekCount();
            halves[plan->GetClassId() + '\t' + plan->GetSubjectId() + '\t' + std::to_string(plan->GetType()) +
                   (byTeacher ? '\t' + plan->GetTeacherId() : std::string())] +=
                count.GetWholeCount() * 2 + (count.HasHalfNode() ? 1 : 0);
        }
    return halves;
}

// A class's subject that has more lessons a week than before, whatever plans carry them: one the
// class was not taught before has grown from none, unless the class had no plan at all (a class
// the change made, or one it fills for the first time) or the change may plan new subjects, which
// it counts by teacher: a plan of another teacher is a new one, a twin of a kept plan grows it.
void AddGrownSubjects(const std::map<std::string, int>& before, const CScheduleTask& task, bool newSubjects,
                      ScheduleValidation& out)
{
    std::set<std::string> planned;
    for (const auto& [key, halves] : before)
        planned.insert(key.substr(0, key.find('\t')));
    for (const auto& [key, now] : SubjectHalves(task, newSubjects)) {
        const std::string classId = key.substr(0, key.find('\t'));
        const auto found = before.find(key);
        const int was = found != before.end() ? found->second : planned.count(classId) && !newSubjects ? 0 : now;
        if (now <= was)
            continue;
        const std::string subjectId = key.substr(classId.size() + 1, key.find('\t', classId.size() + 1) - classId.size() - 1);
        const CClassInfo* cls = task.GetClass(classId);
        const std::string name = (cls ? cls->GetName() : classId) + " " + task.GetSubjectName(subjectId);
        const std::string from = CWeekCount(was / 2, was % 2 != 0).ToString();
        const std::string to = CWeekCount(now / 2, now % 2 != 0).ToString();
        out.Add(kCheckCountChanged, name + ": weekly lessons " + from + " before, " + to + " now",
                name + "的周课时由 " + from + " 变成了 " + to);
    }
}

}  // namespace

ScheduleValidation NewViolations(const ScheduleValidation& before, const ScheduleValidation& after,
                                 unsigned atTheirSlot)
{
    std::unordered_map<std::string, int> old;
    for (const ScheduleViolation& violation : before.Violations())
        ++old[KeyOf(violation, atTheirSlot)];
    ScheduleValidation brought;
    for (const ScheduleViolation& violation : after.Violations())
        if (int& count = old[KeyOf(violation, atTheirSlot)]; count > 0)
            --count;
        else
            brought.Add(violation);
    return brought;
}

ScheduleValidation TakeBroken(ChangeFindings& findings, unsigned checks)
{
    ScheduleValidation taken;
    ScheduleValidation rest;
    for (const ScheduleViolation& violation : findings.broken.Violations())
        ((violation.check & checks) != 0 ? taken : rest).Add(violation);
    findings.broken = std::move(rest);
    return taken;
}

ChangeFindings WithoutWhatAChangeMayKeep(ChangeFindings findings)
{
    TakeBroken(findings, kChecksAChangeMayKeep);
    return findings;
}

CChangeCheck::CChangeCheck(CScheduleTask& task, bool temp, Plans plans, const PlanStandIns& standIns)
    : m_task(task),
      m_temp(temp),
      m_plans(plans),
      m_counts(CaptureCounts(task))
{
    // The rules' print comes from the same reading of the task as the violations.
    m_before = ValidateAndPrintRules(task, temp, standIns, m_rules);
    if (m_plans == Plans::KeptWhereTheyStay || m_plans == Plans::KeptOrNewSubjects)
        m_subjectHalves = SubjectHalves(task, m_plans == Plans::KeptOrNewSubjects);
}

CChangeCheck::CChangeCheck(CScheduleTask& task, bool temp, ScheduleValidation before, CRulePrint rules, Plans plans)
    : m_task(task),
      m_temp(temp),
      m_plans(plans),
      m_before(std::move(before)),
      m_counts(CaptureCounts(task)),
      m_rules(std::move(rules))
{
    if (m_plans == Plans::KeptWhereTheyStay || m_plans == Plans::KeptOrNewSubjects)
        m_subjectHalves = SubjectHalves(task, m_plans == Plans::KeptOrNewSubjects);
}

namespace {

std::string LineOf(const ScheduleViolation& violation)
{
    return std::to_string(static_cast<unsigned>(violation.check)) + '\t' + violation.text;
}

}  // namespace

ViolationCounts::ViolationCounts(ScheduleValidation violations) : m_violations(std::move(violations))
{
    for (const ScheduleViolation& violation : m_violations.Violations())
        ++m_lines[LineOf(violation)];
}

int ViolationCounts::Lines(const ScheduleViolation& violation) const
{
    const auto found = m_lines.find(LineOf(violation));
    return found == m_lines.end() ? 0 : found->second;
}

int ViolationCounts::Count(const std::string& key) const
{
    // A key begins with its check's number: only that check's lines can have it.
    const unsigned check = static_cast<unsigned>(std::strtoul(key.c_str(), nullptr, 10));
    const unsigned wanted = check != 0 ? check : ~0u;
    if ((m_keyed & wanted) != wanted) {
        for (const ScheduleViolation& violation : m_violations.Violations())
            if ((violation.check & wanted) != 0 && (violation.check & m_keyed) == 0)
                ++m_keys[KeyOf(violation, 0)];
        m_keyed |= wanted;
    }
    const auto found = m_keys.find(key);
    return found == m_keys.end() ? 0 : found->second;
}

std::optional<ScheduleViolation> FirstBroughtByMove(const ViolationCounts& open, const ViolationCounts& now,
                                                    const ScheduleValidation& after,
                                                    const std::function<ScheduleValidation()>& before,
                                                    unsigned kept)
{
    // The lines the move brought: those `after` holds more of than the tables did. Every line of
    // `after` the tables held before the move was within the part `before` covers, so the whole
    // tables' count is the part's.
    std::unordered_map<std::string, int> seen;
    std::vector<const ScheduleViolation*> added;
    for (const ScheduleViolation& violation : after.Violations())
        if (++seen[LineOf(violation)] > now.Lines(violation))
            added.push_back(&violation);
    if (added.empty())
        return std::nullopt;
    std::unordered_map<std::string, int> grown;  // by key: how many more the move leaves
    std::vector<std::string> keys;
    for (const ScheduleViolation* violation : added)
        ++grown[keys.emplace_back(KeyOf(*violation, 0))];
    bool lessened = false;  // the lines the move took away counted against their keys
    for (std::size_t i = 0; i < added.size(); ++i) {
        if ((added[i]->check & kept) != 0)
            continue;
        const int had = now.Count(keys[i]);
        const int most = std::max(open.Count(keys[i]), had);
        if (had + grown[keys[i]] <= most)
            continue;
        if (!lessened) {
            // A kind that grew may have lost as many elsewhere: a violation carried along.
            lessened = true;
            std::unordered_map<std::string, int> left;
            for (const ScheduleViolation& violation : after.Violations())
                ++left[LineOf(violation)];
            const ScheduleValidation was = before();
            for (const ScheduleViolation& violation : was.Violations())
                if (int& count = left[LineOf(violation)]; count > 0)
                    --count;
                else
                    --grown[KeyOf(violation, 0)];
        }
        if (had + grown[keys[i]] > most)
            return *added[i];
    }
    return std::nullopt;
}

ScheduleValidation WholeAfterMove(const ScheduleValidation& whole, const ScheduleValidation& partBefore,
                                  const ScheduleValidation& partAfter)
{
    std::unordered_map<std::string, int> lost;
    for (const ScheduleViolation& violation : partBefore.Violations())
        ++lost[LineOf(violation)];
    std::vector<const ScheduleViolation*> gained;
    for (const ScheduleViolation& violation : partAfter.Violations())
        if (int& count = lost[LineOf(violation)]; count > 0)
            --count;
        else
            gained.push_back(&violation);
    ScheduleValidation after;
    for (const ScheduleViolation& violation : whole.Violations())
        if (int& count = lost[LineOf(violation)]; count > 0)
            --count;
        else
            after.Add(violation);
    for (const ScheduleViolation* violation : gained)
        after.Add(*violation);
    after.SortByCheck();
    return after;
}

ChangeFindings CChangeCheck::FindingsOver(bool temp, const PlanStandIns& standIns, ScheduleValidation* found) const
{
    CRulePrint rules;
    const ScheduleValidation after = ValidateAndPrintRules(m_task, temp, standIns, rules);
    if (found)
        *found = after;
    return FindingsOf(after, rules);
}

ChangeFindings CChangeCheck::FindingsOf(const ScheduleValidation& after, const CRulePrint& rules) const
{
    return FindingsOf(after, rules.ChangedRulesSince(m_rules));
}

ChangeFindings CChangeCheck::FindingsOf(const ScheduleValidation& after, unsigned changedRules) const
{
    ChangeFindings findings = CountsAndLimits();
    const ScheduleValidation brought = NewViolations(m_before, after, changedRules);
    for (const ScheduleViolation& violation : brought.Violations())
        ((violation.check & kRecordChecks) != 0 ? findings.records : findings.broken).Add(violation);
    return findings;
}

ChangeFindings CChangeCheck::CountsAndLimits() const
{
    ChangeFindings findings;
    if (m_plans != Plans::Edited)
        findings.counts = CompareCounts(m_counts, m_task, m_plans == Plans::Kept);
    if (m_plans == Plans::KeptWhereTheyStay || m_plans == Plans::KeptOrNewSubjects)
        AddGrownSubjects(m_subjectHalves, m_task, m_plans == Plans::KeptOrNewSubjects, findings.counts);
    findings.limits = CheckTaskLimits(m_task);
    return findings;
}

std::string ChangeFindings::Said(std::size_t most) const
{
    std::string text;
    for (const std::string& limit : limits)
        text += limit + "\n";
    text += records.Said(most);
    text += counts.Said(most);
    text += broken.Said(most);
    return text;
}

std::string ChangeFindings::SaidEvery() const
{
    return Said(std::numeric_limits<std::size_t>::max());
}

std::string RefusedChangeText(const ChangeFindings& findings)
{
    return "这样调整会违反排课规则，已撤销调整：\n" + findings.Said();
}

std::string KeptChangeText(const ChangeFindings& findings)
{
    return "调整后以下课程违反了排课规则：\n" + findings.SaidEvery();
}

std::string RefusedSaveText(const ChangeFindings& findings)
{
    return "这样保存会违反排课规则，没有保存：\n" + findings.Said();
}

std::string KeepBrokenRulesQuestion(const ChangeFindings& findings)
{
    return "保存后以下课程违反了排课规则：\n" + findings.SaidEvery() + "\n是否仍然保存？";
}

std::string RefusedImportText(const ChangeFindings& findings)
{
    return "这样导入会违反排课规则，已撤销导入：\n" + findings.Said();
}

std::string KeptImportText(const ChangeFindings& findings)
{
    return "导入后以下课程违反了排课规则：\n" + findings.SaidEvery();
}
