#pragma once
// A shared room's cell set lesson by lesson for print. Its record lists the lessons' classes on one
// line and their teachers and subjects on the other; cut short, the joined lines would keep the
// classes and lose every subject. Lesson by lesson, each lesson's class and subject come before its
// teacher, so that a cut takes a second teacher before any subject.
#include <string>
#include <string_view>
#include <vector>

class CCourseTableNode;
class CScheduleTask;
struct CellInfoParam;

// For each entry of the room cell's record in the layout `shown`, its lessons one after the other
// ("1: 初二(3)班 语文 张三，2: 初二(2)班 数学 李四"); an empty text for an entry of one lesson, and for
// every entry where the layout shows no teacher with a subject.
std::vector<std::string> RoomCellByLesson(const CScheduleTask& task, const CCourseTableNode& cell,
                                          const CellInfoParam& shown, std::string_view record);
