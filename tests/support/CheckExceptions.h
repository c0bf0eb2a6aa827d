#pragma once
// The one place a test may switch a rule of the task's check off. Every exception names the state
// of the task it is for and why that rule does not hold there; anywhere else a test asks every
// rule (scripts/check-layers refuses a mask written elsewhere).
#include "base/ScheduleValidator.h"

enum class CheckException {
    // A task before its first run, or a run stopped before its first kept try: the presets are in
    // the preset list but not yet in the tables.
    PresetsNotYetPlaced,
    // A sheet made by hand that puts more lessons of a plan on one day than one block of a segment
    // holds: the lessons stand as the sheet places them (the import lists them), so the plan made
    // passes its daily maximum. A sheet the program wrote keeps it.
    SheetCrowdsADay,
    // A test of how the tables are kept, on a school built by hand or filled greedily: it asks that
    // the tables agree, book nothing twice and say what their cells hold; where the lessons stand,
    // and what the plans' rules say of it, is the test's own.
    TablesOnly,
    // A school the generator filled greedily, which keeps no rule but the bookings, changed in a
    // temporary task: the change books nothing twice and the tables keep agreeing.
    BookingsOfAGreedyFill,
    // A plan deleted by hand from the working tables of a greedily filled school: the tables agree and
    // say what their cells hold; where the fill put the other lessons is its own.
    WorkingTablesAfterADeletion,
    // A substitution on a school whose lessons stand where the test puts them: the copy keeps the
    // preset and the tables keep agreeing.
    PresetOfASubstitute,
    // A substitution carried out in a greedily filled school: it books nothing twice, keeps combined
    // classes, halves and counts; the fill kept no closed times, exclusions or rooms' places.
    SubstitutionOfAGreedyFill,
    // A substitution carried out in the demo task after a run: it also keeps closed times and the
    // days in use; rooms, presets, segments, exclusions and daily maxima are the run's.
    SubstitutionAfterARun,
    // Random changes by hand in a greedily filled school: none may add a rule of the bookings, the
    // rooms, the segments, combined classes or presets broken; the fill kept no closed times,
    // exclusions, daily maxima or counts.
    RandomChangesOfAGreedyFill,
    // A school made to test the class's fixed no-lesson times: the engine keeps them and books
    // nothing twice; the school's plans are not made to fit the other rules.
    FixedTimesOfAClass,
};

struct CheckExceptionRow {
    CheckException exception;
    unsigned off;  // the checks switched off
};

inline constexpr CheckExceptionRow kCheckExceptions[] = {
    {CheckException::PresetsNotYetPlaced, kCheckPreset},
    {CheckException::SheetCrowdsADay, kCheckDayMaximum},
    {CheckException::TablesOnly, kCheckRoomCapacity | kCheckFixedTime | kCheckUnavailable | kCheckPreset |
                                     kCheckCombined | kCheckWeekCount | kCheckSegment | kCheckMutexTeacher |
                                     kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::BookingsOfAGreedyFill, kCheckRoomCapacity | kCheckFixedTime | kCheckUnavailable | kCheckPreset |
                                                kCheckCombined | kCheckHalves | kCheckWeekCount | kCheckSegment |
                                                kCheckMutexTeacher | kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::WorkingTablesAfterADeletion,
     kCheckDoubleBooking | kCheckRoomCapacity | kCheckFixedTime | kCheckUnavailable | kCheckPreset | kCheckCombined |
         kCheckWeekCount | kCheckSegment | kCheckMutexTeacher | kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::PresetOfASubstitute,
     kCheckDoubleBooking | kCheckRoomCapacity | kCheckFixedTime | kCheckUnavailable | kCheckCombined | kCheckHalves |
         kCheckWeekCount | kCheckSegment | kCheckMutexTeacher | kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::SubstitutionOfAGreedyFill, kCheckRoomCapacity | kCheckFixedTime | kCheckUnavailable |
                                                    kCheckPreset | kCheckSegment | kCheckMutexTeacher |
                                                    kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::SubstitutionAfterARun, kCheckRoomCapacity | kCheckPreset | kCheckSegment | kCheckMutexTeacher |
                                                kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::RandomChangesOfAGreedyFill, kCheckFixedTime | kCheckUnavailable | kCheckWeekCount |
                                                     kCheckMutexTeacher | kCheckMutexSubject | kCheckDayMaximum},
    {CheckException::FixedTimesOfAClass, kCheckRoomCapacity | kCheckUnavailable | kCheckPreset | kCheckCombined |
                                             kCheckHalves | kCheckWeekCount | kCheckSegment | kCheckConsistency |
                                             kCheckMutexTeacher | kCheckMutexSubject | kCheckDayMaximum},
};

// Every check but those the exception switches off.
constexpr unsigned ChecksExcept(CheckException exception)
{
    for (const CheckExceptionRow& row : kCheckExceptions)
        if (row.exception == exception)
            return kAllTableChecks & ~row.off;
    return kAllTableChecks;
}
