#pragma once
// modBass: the audio library operations the program calls. Each forwards to the implementation
// currently installed (AudioLibrary.h), whose comments give units, threads and results.

#include "platform/audio/AudioLibrary.h"

namespace bass {

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, void* window, void* clsid);
int BASS_ErrorGetCode();
int BASS_GetVolume();
DWORD BASS_SetConfig(DWORD option, DWORD value);
BOOL BASS_Stop();
BOOL BASS_Free();
const char* BASS_CD_GetDriveDescription(DWORD drive);
int BASS_CD_GetDriveLetter(DWORD drive);
BOOL BASS_CD_GetInfo(DWORD drive, CdDriveInfo* info);
BOOL BASS_CD_Door(DWORD drive, DWORD action);
BOOL BASS_CD_DoorIsOpen(DWORD drive);
BOOL BASS_CD_DoorIsLocked(DWORD drive);
BOOL BASS_CD_IsReady(DWORD drive);
int BASS_CD_GetTracks(DWORD drive);
int BASS_CD_GetTrackLength(DWORD drive, DWORD track);
const char* BASS_CD_GetID(DWORD drive, DWORD id);
HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags);
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);
BOOL BASS_ChannelStop(HSTREAM handle);
BOOL BASS_ChannelPause(HSTREAM handle);
BOOL BASS_ChannelResume(HSTREAM handle);
BOOL BASS_StreamFree(HSTREAM handle);
DWORD BASS_ChannelIsActive(HSTREAM handle);
QWORD BASS_StreamGetLength(HSTREAM handle);
QWORD BASS_ChannelGetPosition(HSTREAM handle);
BOOL BASS_ChannelSetPosition(HSTREAM handle, QWORD bytes);
float BASS_ChannelBytes2Seconds(HSTREAM handle, QWORD bytes);
BOOL BASS_ChannelSetAttributes(HSTREAM handle, int frequency, int volume, int pan);
BOOL BASS_ChannelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan);
BOOL BASS_ChannelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds);
HSYNC BASS_ChannelSetSync(HSTREAM handle, DWORD type, QWORD param, SyncProc routine, DWORD user);
int BASS_ChannelGetData(HSTREAM handle, void* buffer, DWORD length);
BOOL BASS_ChannelGetInfo(HSTREAM handle, ChannelInfo* info);
const DWORD* BASS_WMA_EncodeGetRates(DWORD frequency, DWORD flags);
HWMENCODE BASS_WMA_EncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file);
BOOL BASS_WMA_EncodeSetTag(HWMENCODE encoder, const char* tag, const char* text);
BOOL BASS_WMA_EncodeWrite(HWMENCODE encoder, const void* buffer, DWORD length);
void BASS_WMA_EncodeClose(HWMENCODE encoder);
HENCODE BASS_Encode_Start(HSTREAM handle, const EncoderCommand& command, DWORD flags);
BOOL BASS_Encode_Stop(HSTREAM handle);
BOOL BASS_Encode_FindProgram(const char* program);

// This program's additions (see AudioLibrary.h).
// Installs the wait hook and returns the one it replaced.
WaitHook SetReadWaitHook(WaitHook hook);
void SetDeviceLostHandler(DeviceLostHandler handler);
BOOL BASS_CD_GetTOC(DWORD drive, CdToc* toc);
BOOL BASS_CD_SetReadOffset(DWORD drive, int samples);
int BASS_CD_GetReadOffset(DWORD drive);
BOOL BASS_CD_GetDriveIdentity(DWORD drive, CdDriveIdentity* identity);
BOOL BASS_ChannelGetReadReport(HSTREAM handle, ReadReport* report);
int BASS_WMA_EncodeGetFileError();

} // namespace bass
