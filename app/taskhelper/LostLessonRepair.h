#pragma once
// The repair after a run's last try: lessons the best try still lost are placed by moving other
// lessons out of the way, those of their class and those their teachers give in other classes,
// each moved lesson placed again the same way, to a bounded depth and a bounded number of tries;
// then by chains of single moves of any length (lessons of full weeks changing places too); then by
// swaps of the lessons of two periods, for each class and teacher in its way; then by a walk that lets several lessons be out at once and ends at its best step, again from there while
// only a few lessons are out; last, in a whole repair, by taking out every lesson of its classes
// (and of its teachers' other classes) on one day or two and placing them all again. A quicker
// repair of the same kind runs first and is kept only when it places every lesson that can be placed.
#include <functional>
#include <string>
#include <vector>

class CAutoRange;
class CTaskHelper;

// The repair's one hook to the run's window: called on the run's thread as the repair goes through
// its rounds and walks, with how far it is (0-100, over all it may still do) and the lessons still
// lost. The searches report through the driver only; none of them calls it.
using LostLessonRepairProgress = std::function<void(int percent, int lessonsLost)>;

struct LostLessonRepairBounds {
    LostLessonRepairProgress progress;  // none: nobody watches

    // How many times a moved lesson may move others in turn; as deep in the first round as in the
    // next, since the last free slot of a full week is often several moves away.
    int depth = 5;
    int deeperDepth = 5;        // the same in the round that lets lessons fill a day to the plan's maximum
    // Below its first level a slot is passed over where more lessons than this for each lesson
    // placed, in each class it is placed in, are in the way: each one moved is a branch.
    int inTheWayPerLesson = 2;
    int triesPerLesson = 6000;  // placements tried for one lost lesson
    // Placements tried for all of them in the first round, and in each later round: a combined
    // lesson's branches move a lesson in each of its classes, and a school of a few thousand
    // lessons spends its first round's tries before it reaches the last of its lost lessons.
    int tries = 60000;
    int laterTries = 120000;
    // Where many lessons are lost the rounds' budgets grow with them: at least this many tries for
    // each lesson lost as the round starts, more than `tries` and `laterTries` from 200 lessons on.
    // The largest school loses hundreds after its tries, and its rounds ended on their budgets
    // before they reached many of them; a school that loses fewer keeps the budgets above.
    int triesPerLost = 300;
    int laterTriesPerLost = 600;
    // The walk that takes what the rounds left: placements tried in all, and the depth and tries of
    // the chains and the swaps it tries first for each lesson out (fewer swaps than the rounds: the
    // walk asks again at every step).
    int walkTries = 100000;
    // A walk that starts with more than `walkPatientFrom` lessons out ends once it has tried
    // `walkPatience` placements without a better step, or as many as it took to find its best step
    // where that is more: such a walk spends most of its tries asking every lesson out again, and
    // one that has stopped finding better steps there finds few more. With fewer out a walk keeps
    // all its tries: the last lessons of a nearly complete timetable are found late in a walk.
    int walkPatientFrom = 50;
    int walkPatience = 25000;
    int walkDepth = 3;
    int walkTriesPerLesson = 200;
    int walkSwapTries = 200;
    // While no more than `fewLeft` lessons are out after a walk, or the walk placed some and left no
    // more than `walkPatientFrom` out, another starts from its best step with other random numbers,
    // up to `walks` walks in all. While more are out the walk is the last: on the largest school
    // the walks after it placed none to four combined lessons, at a second or more each. From a few
    // lessons out it has `walkAgainTries` of its own: the last lessons are found by walks that go
    // other ways more often than by longer walks. From more it has `walkTries`, as the first: a
    // large school's walk that still places lessons places more when it goes on longer.
    int walks = 10;
    // A whole repair (the best later try's, or one run alone) walks up to `wholeWalks` times: on real
    // schools its last lessons were placed by the 11th to 40th walk. The kept try's walks stay at
    // `walks`: later tries follow them from what they leave, and their longer walks only cost time.
    int wholeWalks = 40;
    int fewLeft = 5;
    int walkAgainTries = 20000;
    // The walk's memory: a lesson just placed stays, and a lesson just moved keeps away from where it
    // was, for `walkMemory` steps and up to as many more drawn at random; every `walkAllOutEvery`
    // steps it tries chains for every lesson out, not only for those just moved out.
    int walkMemory = 6;
    int walkAllOutEvery = 10;
    // The walk's random numbers: each walk starts from this seed plus its number, so that a seeded
    // run repeats and a walk that starts again goes other ways.
    unsigned walkSeed = 20261212;
    // The chains of single moves: how often one is searched again after the helper's checks refused
    // one, and how many lessons out one search looks at, at most.
    int chainRetries = 8;
    int chainLinks = 3000;
    // The swaps of two periods, last for each lesson the searches above leave: how many lessons one
    // swap moves at most, how many swaps in a row may free one start (each may bring another lesson
    // into it), and how many swaps are tried for one lesson in all. A combined lesson in a week whose
    // classes are full needs its classes' free periods at one time: swaps bring them there.
    int swapMost = 40;
    int swapRounds = 8;
    int swapTries = 2000;
    // The quick repair that runs first where the tries left no more than `quickMostLost` lessons:
    // placements tried for one lost lesson (0 for no quick repair), and in each of its walks.
    int quickMostLost = 30;
    int quickTriesPerLesson = 2000;
    int quickWalkTries = 15000;
    // The reshuffle of whole days of a lost lesson's classes and teachers, the last search of a whole
    // repair, after its walks: placements checked for one lesson, for one set of days of it, and for
    // the whole repair, so that a school with many lessons lost spends no more on it than a small one.
    int reshuffleTries = 30000;
    int reshuffleTriesPerDays = 5000;  // for one set of days of one lesson
    int reshuffleTotal = 300000;
    // Only where the walks left no more lessons than this: the largest school's hundreds of lessons
    // left would each take their share of the budget, its run the longer for a few of them.
    int reshuffleMostLost = 30;
};

// How a day's lessons of a plan are counted, one round after the other while lessons are left:
// first no more than an even spread over the week, then up to the plan's daily maximum, then (only
// without strict spreading) the lost lesson itself on any day, and last a single lesson in its way
// too; a plan placed beyond its daily maximum is listed as not evenly distributed.
enum class LostLessonRound { EvenSpread, DayMaximum, AnyDay, Crowded };

// Places what it can of the whole lessons in the report's temporary list of lost lessons and takes
// them off the list; returns how many it placed. Every placement passes the helper's checks, the
// plans' daily maximum holds under strict spreading, a plan's blocks are placed and moved whole
// (shorter pieces only where the plan has single lessons besides its blocks), and a combined class's
// lesson moves with its partners. Lessons of presets, of half weeks and outside the range never
// move. It stops within one try once the helper's stop flag is up, and searches no more once no
// more lessons are lost than no timetable under the task's rules can hold.
// What of the repair a call runs: all of it; the quick repair and the rounds, with the walks left
// for later; or those walks alone, on what the rounds left (no walk goes differently for it). Where
// the rounds leave lessons, the plans they moved beyond their spreading go to `movedByRounds`, and
// the walks judge them on the tables they leave, as the whole repair does.
enum class LostLessonRepairPart { Whole, Rounds, Walks };

int RepairLostLessons(CTaskHelper& helper, const CAutoRange* range, const LostLessonRepairBounds& bounds = {},
                      LostLessonRepairPart part = LostLessonRepairPart::Whole,
                      std::vector<std::string>* movedByRounds = nullptr);
