#pragma once
// Finishing a scored log line: time stamp, storage, statistics, and the step to the next line.

void FinishLine();
// The message that the log has no room for another contact.
void ShowLogFullMessage();
