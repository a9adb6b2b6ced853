' backup.vbs: copies the site's pages into a dated folder.
Option Explicit

Const SITE_FOLDER = "C:\inetpub\wwwroot"
Const MAX_AGE = 30 ' days

Dim fso, target, copied
Set fso = CreateObject("Scripting.FileSystemObject")
target = "D:\backup\" & Year(Date) & "-" & Right("0" & Month(Date), 2)
copied = 0

REM Only pages newer than MAX_AGE days are copied.
Function CopyNewPages(folder)
    Dim file
    For Each file In fso.GetFolder(folder).Files
        If LCase(fso.GetExtensionName(file.Name)) = "html" And _
           DateDiff("d", file.DateLastModified, Now) < MAX_AGE Then
            file.Copy target & "\" & file.Name, True
            copied = copied + 1
        End If
    Next
    CopyNewPages = copied
End Function

If Not fso.FolderExists(target) Then fso.CreateFolder target
WScript.Echo "Copied " & CopyNewPages(SITE_FOLDER) & " pages, said ""done"" at " & Now
If copied > &HFF Or Date > #12/31/2030# Then WScript.Quit 1
